// The scoring and picking rules that turn the catalogue's titles and one
// profile's tastes into personal lists: recommendations, classics, discovery
// and the surprise pick. Pure functions: they read only their arguments, the
// given clock and the given random source, so a caller may run them on a
// worker thread with copies of its inputs.
#pragma once

#include "net/info_pessoa.h"
#include "profiles/perfil.h"
#include "profiles/sinais_gosto.h"
#include "metadata/enumeracoes.h"
#include "catalogue/titulo.h"
#include "core/relogio.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace zuna {

// Person key → the person shown with titles (the catalogue's people map).
using InfoPessoasPorChave = QMap<QString, InfoPessoa>;
using PreferenciasGeneros = QMap<QString, PreferenciaGenero>;

// A copy of what the scoring reads of a profile's taste signals, so the rules
// can run away from the store.
struct RetratoGosto {
    QSet<QString> pessoasSeguidas;
    PreferenciasGeneros generos;
    QSet<QString> titulosNaoGosto;

    static RetratoGosto de(const SinaisGosto &sinais);
};

struct Afinidade {
    std::optional<QString> motivo;
    int pontos = 0;

    bool operator==(const Afinidade &) const = default;
};

struct Recomendacao {
    QString motivo;
    int pontos = 0;
    TituloPtr titulo;
};

// The taste behind the surprise pick: how many taste titles carry each genre,
// the people of those titles, and the local hour (0–23).
struct PerfilGosto {
    QHash<QString, int> generos;
    QSet<QString> pessoas;
    int hora = 0;

    static PerfilGosto criar(const std::vector<TituloPtr> &titulos, const QSet<QString> &idsGosto,
                             const Relogio &relogio = Relogio::sistema());
};

// Why the home screen features a title in its hero carousel.
enum class MotivoDestaque { listaEspera, novoEpisodio };
template <> struct NomesEnum<MotivoDestaque> {
    static constexpr std::string_view tipo = "MotivoDestaque";
    static constexpr auto valores = std::to_array<std::string_view>({"listaEspera", "novoEpisodio"});
};

// Draws an index in [0, limite) with equal chance; `limite` is at least 1.
using SorteadorIndice = std::function<qsizetype(qsizetype limite)>;
// A new generator seeded from the system for each draw.
SorteadorIndice sorteadorDoSistema();

// How much a title matches the profile: +5 per followed person, +2 per liked
// genre, −4 per genre of no interest, + the similarity count; the reason names
// the first followed person, else the first liked genre, else the similarity.
Afinidade pontuarAfinidade(const Titulo &titulo, const PreferenciasGeneros &generos,
                           const InfoPessoasPorChave &pessoas, const QSet<QString> &seguidas,
                           int semelhancas = 0);

struct OpcoesRecomendacao {
    // Built from the titles when not given (a later title replaces an earlier one).
    const QHash<QString, TituloPtr> *porId = nullptr;
    const QHash<qint64, TituloPtr> *porTmdbId = nullptr;
    // The kids filter applies only with a profile.
    std::optional<Perfil> perfil;
};

// The titles with a positive affinity and a reason, best first (equal scores by rating).
std::vector<Recomendacao> recomendarTitulos(const std::vector<TituloPtr> &titulos, const QSet<QString> &excluidos,
                                            const InfoPessoasPorChave &pessoas, const RetratoGosto &gosto,
                                            const QSet<QString> &vistos, const OpcoesRecomendacao &opcoes = {});

// Old, well-rated titles (films 16 years or more, series 25), best classic score
// first, one per work. No kids or dislike filter: the caller applies its own.
std::vector<TituloPtr> escolherClassicos(const std::vector<TituloPtr> &titulos, const InfoPessoasPorChave &pessoas,
                                         const RetratoGosto &gosto, const Relogio &relogio = Relogio::sistema());

// One of the 15 best-scored titles that are neither taste titles nor drawn
// before; none when no candidate is left.
TituloPtr escolherTituloSurpresa(const std::vector<TituloPtr> &titulos, const QStringList &sorteados,
                                 const QSet<QString> &idsGosto, const Relogio &relogio = Relogio::sistema(),
                                 const SorteadorIndice &sortear = sorteadorDoSistema());

// What lies outside the profile's known tastes (no liked genre, no followed
// person), best rated first; empty when the profile has neither.
std::vector<TituloPtr> descobrirTitulos(const std::vector<TituloPtr> &titulos, const QSet<QString> &excluidos,
                                        const std::optional<Perfil> &perfil, const RetratoGosto &gosto);

// The surprise score of one candidate (exposed for the tests' tables).
double pontuarSurpresa(const Titulo &titulo, const PerfilGosto &gosto, const QDateTime &agora);

} // namespace zuna
