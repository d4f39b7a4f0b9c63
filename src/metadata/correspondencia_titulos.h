// Matching a panel's free-form title to TMDB search results: the name is
// cleaned of bracketed tags and a trailing year, compared with each result's
// title and original title in a strict normal form, and the best result is
// kept with its score. The catalogue accepts a candidate of 0.7 or more.
#pragma once

#include "metadata/cliente_tmdb.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace zuna {

// The score from which a candidate is taken as the work.
inline constexpr double kPontuacaoAceite = 0.7;

struct CandidatoTmdb {
    ResultadoPesquisaTmdb resultado;
    double pontuacao = 0;
    bool operator==(const CandidatoTmdb &) const = default;
};

// Removes every "[…]" tag and a trailing "(yyyy)" with a year from 1900 to
// 2100, then collapses white space. Returns (the given year, else the year
// cut; the cleaned name), or (the given year; the name trimmed) when nothing
// is left of it: "O Padrinho (1972) [PT-PT]" gives 1972 and "O Padrinho".
std::pair<std::optional<int>, QString> separarAnoDoTitulo(const QString &nome, std::optional<int> ano);

// Lower case, 24 accented letters folded, everything but a-z, 0-9 and blanks
// made a blank, blanks collapsed and trimmed.
QString normalizarParaComparar(const QString &texto);

// How well `nomeCandidato` (a title or original title of `resultado`) names the
// work asked for:
//   -1.0  no candidate name;
//    1.0  equal names, both years known and at most 1 apart;
//    0.85 equal names, a year unknown;
//    0.7  one name contains the other, both years known and at most 1 apart;
//    0.55 one name contains the other, a year unknown;
//    0.3  anything else, including years more than 1 apart.
// Names are compared in `normalizarParaComparar` form; two names that are both
// empty in that form are equal.
double pontuarNome(const QString &nomeConsulta, std::optional<int> anoConsulta,
                   const ResultadoPesquisaTmdb &resultado, const std::optional<QString> &nomeCandidato);

// The best-scoring result, its score the better of its title's and original
// title's: results more than a year away from a known year are skipped, so are
// scores of 0.3 or less, and a tie keeps the earlier result.
std::optional<CandidatoTmdb> escolherMelhorCandidato(const QString &nomeConsulta,
                                                     std::optional<int> anoConsulta,
                                                     const QList<ResultadoPesquisaTmdb> &resultados);

} // namespace zuna
