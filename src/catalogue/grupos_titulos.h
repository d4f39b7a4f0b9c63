// The listing groups of all visible sources merged key by key, kept on the ids
// their titles already have, and turned into titles.
#pragma once

#include "catalogue/listagem_fonte.h"
#include "catalogue/titulo.h"

#include <QCoroTask>
#include <QList>
#include <functional>
#include <vector>

namespace zuna {

struct GruposReunidos {
    std::vector<GrupoFilmes> filmes;
    std::vector<GrupoSeries> series;
};

// How many keys or groups a lazy pass handles before it hands control back.
inline constexpr int kItensPorPasso = 256;

// Merges the groups of several listings: one group per key, in order of first
// appearance (listing order, then key order), taking key, title, year and
// category from the first listing that has the key and the entries of every
// listing, listing after listing. The listings' own groups are not changed.
// A lazy pass: each `avancar` handles up to `kItensPorPasso` groups and says
// whether work remains.
class JuntarGruposDasFontes {
public:
    explicit JuntarGruposDasFontes(QList<ListagemFontePtr> listagens);
    bool avancar();
    GruposReunidos resultado() &&;

private:
    QList<ListagemFontePtr> listagens_;
    qsizetype listagem_ = 0;
    std::size_t grupo_ = 0;
    bool nosFilmes_ = true;
    GruposReunidos reunidos_;
    QHash<QString, std::size_t> indiceFilmes_;
    QHash<QString, std::size_t> indiceSeries_;
};

GruposReunidos juntarGruposDasFontes(const QList<ListagemFontePtr> &listagens);

// Reads one source's listing from the listing cache; none when it has none.
using LerListagemGuardada = std::function<QCoro::Task<ListagemFontePtr>(QString idFonte)>;

struct ListagensReunidas {
    QList<ListagemFontePtr> listagens;
    GruposReunidos grupos;
    // Sources whose listing could not be read: left out, the others merged.
    QList<std::pair<QString, QString>> falhas;
};

// The listings of the accepted sources in source order, as `reunirListagens`
// gathers them, not yet merged.
QCoro::Task<ListagensReunidas> recolherListagens(QStringList idsFontes,
                                                 QHash<QString, ListagemFontePtr> frescas,
                                                 std::function<bool(const QString &)> aceitar,
                                                 LerListagemGuardada lerGuardada = {});

// The listings of the accepted sources in source order (a fresh one, else the
// cached one when `lerGuardada` is given; a source with neither is left out),
// merged group by group on a worker thread.
QCoro::Task<ListagensReunidas> reunirListagens(QStringList idsFontes,
                                               QHash<QString, ListagemFontePtr> frescas,
                                               std::function<bool(const QString &)> aceitar,
                                               LerListagemGuardada lerGuardada = {});

// Moves, in every merged group of two or more entries, the entry that named the
// current catalogue's title of the same key to the front, so a work keeps its id
// from one load to the next. A lazy pass like the merge.
class ManterIdsDosTitulos {
public:
    ManterIdsDosTitulos(GruposReunidos &grupos, const std::vector<TituloPtr> &titulosAtuais);
    bool avancar();

private:
    GruposReunidos &grupos_;
    QHash<QString, QString> idsFilmes_;
    QHash<QString, QString> idsSeries_;
    std::size_t titulo_ = 0;
    const std::vector<TituloPtr> &titulos_;
    std::size_t filme_ = 0;
    std::size_t serie_ = 0;
};

void manterIdsDosTitulos(GruposReunidos &grupos, const std::vector<TituloPtr> &titulosAtuais);

// Converts groups one by one in order; after each group, when more than 7 ms have
// passed since the last pause, waits one turn of the event loop. Groups that give
// no title are left out.
QCoro::Task<std::vector<TituloPtr>>
converterGruposEmTitulos(std::vector<GrupoFilmes> grupos,
                         std::function<TituloPtr(const GrupoFilmes &)> conversao);
QCoro::Task<std::vector<TituloPtr>>
converterGruposEmTitulos(std::vector<GrupoSeries> grupos,
                         std::function<TituloPtr(const GrupoSeries &)> conversao);

// Converts groups on worker threads, a share of them each, all at once: one slot
// per group, in order, empty where a group gives no title. `conversao` runs on
// several threads together.
QCoro::Task<std::vector<TituloPtr>>
converterGruposNosTrabalhadores(std::shared_ptr<const std::vector<GrupoFilmes>> grupos,
                                std::function<TituloPtr(const GrupoFilmes &)> conversao);
QCoro::Task<std::vector<TituloPtr>>
converterGruposNosTrabalhadores(std::shared_ptr<const std::vector<GrupoSeries>> grupos,
                                std::function<TituloPtr(const GrupoSeries &)> conversao);

// The film addresses of each client, for conversions on worker threads.
EnderecosFilmes enderecosFilmesDe(const ClientesPorFonte &clientes);

} // namespace zuna
