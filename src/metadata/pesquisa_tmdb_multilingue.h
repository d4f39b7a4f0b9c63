// The search of one refinement run for TMDB works by name, in the catalogue's
// content language and a second one: Portuguese lists are often named in the
// other Portuguese, and most other lists in English. It counts per source list
// which language gives accepted matches, and once a list has 20 of them asks
// its best language first.
//
// Shared (`std::shared_ptr`) by the run; a search in flight keeps the state it
// writes alive, so dropping the object early is safe.
#pragma once

#include "metadata/cliente_tmdb.h"
#include "metadata/correspondencia_titulos.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace zuna {

// Languages tried after the main one: "pt-PT" and "pt-BR" each other, none for
// English, "en-US" for every other language.
QStringList idiomasAlternativos(const QString &idioma);

struct EstadoPesquisaTmdb;

class PesquisaTmdbMultilingue {
public:
    // Hits a list needs before its languages are ordered by them.
    static constexpr int kAcertosParaOrdenar = 20;
    // Results of each search that are scored.
    static constexpr qsizetype kResultadosPontuados = 5;

    explicit PesquisaTmdbMultilingue(std::shared_ptr<ClienteTmdb> principal);

    const std::shared_ptr<ClienteTmdb> &clientePrincipal() const;
    // The main client's language, then its alternative.
    QStringList idiomas() const;
    // The base order, or, for a list with 20 hits or more, its languages by
    // hit count (highest first, ties in the base order).
    QStringList ordenarIdiomas(const QString &chaveLista) const;

    // Cleans the name and year (`separarAnoDoTitulo`) and tries each language
    // of `ordenarIdiomas` in turn: the first 5 results of its title search,
    // the best candidate; one scoring 0.7 or more is counted for the list and
    // returned. A search after the first language counts (and calls
    // `aoPesquisarNoutroIdioma`); an accepted match in another language than
    // the main client's counts (and calls `aoAcertarNoutroIdioma`). None when
    // no language gives such a candidate. Request failures are passed on.
    QCoro::Task<std::optional<CandidatoTmdb>> procurar(TmdbKind tipo, QString nome, std::optional<int> ano,
                                                       QString chaveLista,
                                                       std::function<void()> aoPesquisarNoutroIdioma = {},
                                                       std::function<void()> aoAcertarNoutroIdioma = {});
    // One language: the title search and the best of its first 5 results.
    static QCoro::Task<std::optional<CandidatoTmdb>> pesquisarNoIdioma(std::shared_ptr<ClienteTmdb> cliente,
                                                                       TmdbKind tipo, QString nome,
                                                                       std::optional<int> ano);

    // Accepted matches per language of one list.
    QHash<QString, int> acertosDaLista(const QString &chaveLista) const;
    // Counts an accepted match of a list in a language.
    void contarAcerto(const QString &chaveLista, const QString &idioma);
    int pesquisasNoutroIdioma() const;
    int acertosNoutroIdioma() const;

private:
    friend std::shared_ptr<ClienteTmdb> criarClienteNoIdioma(PesquisaTmdbMultilingue &pesquisa,
                                                             const QString &idioma);
    std::shared_ptr<EstadoPesquisaTmdb> estado_;
};

// The client of a language: the main client for its own language, else a
// language copy made on first need and kept for the life of the search.
std::shared_ptr<ClienteTmdb> criarClienteNoIdioma(PesquisaTmdbMultilingue &pesquisa, const QString &idioma);

// The run's counters of searches and of accepted matches in another language
// ("noutro idioma" and "acertos" of the load report).
struct ContadoresIdiomaTmdb {
    int pesquisasNoutroIdioma = 0;
    int acertosNoutroIdioma = 0;
};

// One title: `procurar`, adding to `contadores` (when given) as it goes.
QCoro::Task<std::optional<CandidatoTmdb>>
procurarTituloTmdb(std::shared_ptr<PesquisaTmdbMultilingue> pesquisa, TmdbKind tipo, QString nome,
                   std::optional<int> ano, QString chaveLista,
                   std::shared_ptr<ContadoresIdiomaTmdb> contadores);

} // namespace zuna
