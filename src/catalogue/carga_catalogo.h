// The catalogue load: its build from the sources (connect, gather, group,
// convert) in the phases the screens show, under the controller's generation
// rule, publishing its progress.
#pragma once

#include "catalogue/agrupar_canais.h"
#include "catalogue/canal.h"
#include "catalogue/grupos_titulos.h"
#include "catalogue/indices_titulos.h"
#include "catalogue/ligacao_fontes.h"
#include "catalogue/listagem_fonte.h"
#include "catalogue/passagem_afinacao.h"
#include "catalogue/snapshot_catalogo.h"
#include "catalogue/titulo.h"

#include "core/definicoes.h"
#include "core/tarefas.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <vector>

namespace zuna {

// What the base layer of a catalogue is made of, built from the listings of a
// load's sources.
struct CatalogoBase {
    std::vector<TituloPtr> titulos;
    // The indexes of `titulos`, made on a worker while the channels finish.
    IndicesTitulos indices;
    ListaCanais canais;
    QList<ListagemFontePtr> listagens;
    qsizetype gruposFilmes = 0;
    qsizetype gruposSeries = 0;
    // The groups the titles were made from, kept for the refinement pass
    // (empty when the build was told no pass would follow).
    std::vector<GrupoFilmes> filmes;
    std::vector<GrupoSeries> series;
    bool gruposLargados = false;
    // Gathering, grouping and channel grouping; then the conversion into titles.
    std::chrono::microseconds tempoAgrupamento{0};
    std::chrono::microseconds tempoConversao{0};
};

// Gathers the accepted sources' listings (fresh first, cached through
// `lerGuardada` when given), keeps existing titles on their ids, groups the
// channels and converts the film and series groups into titles (films first).
// Pauses for a turn of the event loop every few milliseconds. `reaproveitar`,
// when given, gets each base title with its group's signature and gives the
// title that goes in (an earlier enriched one that still stands for the work).
// `antecipados`: the channels' grouping started as the lists came in, taken
// when it was made from these very listings. `manterGrupos`: the groups are
// kept for a refinement pass; without one they go as soon as the titles exist.
using ReaproveitarTitulo = std::function<TituloPtr(const TituloPtr &base, const QString &assinatura)>;
QCoro::Task<CatalogoBase>
construirCatalogoBase(QStringList idsFontes, QHash<QString, ListagemFontePtr> frescas,
                      std::function<bool(const QString &)> aceitar, ClientesPorFonte clientes,
                      std::vector<TituloPtr> titulosAtuais, LerListagemGuardada lerGuardada = {},
                      ReaproveitarTitulo reaproveitar = {},
                      std::shared_ptr<CanaisAntecipados> antecipados = {}, bool manterGrupos = true);

class ArmazemPreferencias;
class ClienteTmdb;
class ControladorCatalogo;
class Definicoes;

struct OpcoesCargaCatalogo {
    // Run whenever something can be shown: the fast home, the snapshot's header,
    // the base layer built from the sources.
    std::function<void()> aoFicarVisivel;
    // Neither the fast home nor the snapshot is read: every source is asked again.
    bool ignorarCache = false;
    std::optional<QString> fonteForcada;
    // After a start from the snapshot, the sources are checked in the
    // background (always when the snapshot is not complete).
    bool verificar = true;
    OpcoesLigacao ligacao;
    // Reads one source's cached listing for sources that gave no fresh one
    // (none: the controller's listing cache).
    LerListagemGuardada lerListagemGuardada;
    // The refinement pass the load starts without waiting once the base layer
    // is in (when the catalogue has a TMDB client; it saves the snapshot).
    // Without a TMDB client the load saves the finished catalogue itself.
    OpcoesAfinacao afinacao;
    // The fingerprint pair of the listings the catalogue is built from (none:
    // `fingerprintCatalogo`).
    std::function<ParFingerprint(const QList<ListagemFontePtr> &, const ClientesPorFonte &)> calcularFingerprint;
    // Where the account record of the key goes and the home layouts come from
    // (none: the process's store).
    ArmazemPreferencias *armazem = nullptr;
    // The time of the expiry decision (none: now).
    std::function<QDateTime()> agora;
    // The TMDB client of the content language, installed with the catalogue
    // (none: the controller keeps the one it has).
    std::shared_ptr<ClienteTmdb> clienteTmdb;
    // Titles whose stored full TMDB records are applied once the stored
    // catalogue or the rebuilt one is in (none: the controller's titles in use,
    // those the current profile played and its favourites).
    std::optional<QStringList> idsParaReidratar;
};

// Which sources a load takes part with: the forced one, and those the settings
// show (all of them without settings).
std::function<bool(const QString &)> filtroFontesDaCarga(std::optional<QString> fonteForcada,
                                                         QPointer<Definicoes> definicoes);

// The account key: every given source's id (hidden ones included), sorted, joined by "+".
QString chaveContaDasFontes(const QList<FonteComCliente> &fontes);

// The main load. On the first load of the process (and the first after a
// disconnect) the stored fast home is installed, then the stored snapshot
// replaces it, both before any source is asked. With a usable snapshot the
// sources are checked in the background; without one the catalogue is built
// from them: connect (`aCarregarCanais`), expiry, account record, gather and
// group (`aCarregarFilmesESeries`), install, then store the listings and the
// snapshot. Fails with the no-source-usable `XtreamException` when every source
// that took part failed. A load superseded by a newer one stops at its next
// check without writing anything; its completion is signalled in every case.
QCoro::Task<> carregarCatalogo(QPointer<ControladorCatalogo> catalogo, QList<FonteComCliente> fontes,
                               QPointer<Definicoes> definicoes, OpcoesCargaCatalogo opcoes = {});

// The full reload: while the controller has sources and a TMDB client, loads
// again from all of them without the caches (`fonteForcada` takes part even
// when hidden) and completes true once that load ends; false at once
// otherwise. A load failure is passed on.
QCoro::Task<bool> recarregarTudo(QPointer<ControladorCatalogo> catalogo, QPointer<Definicoes> definicoes,
                                 std::optional<QString> fonteForcada = std::nullopt);

// The switch to another TMDB language: when the controller has a client of
// another language, it is replaced by a copy for `idioma`, and when sources
// are connected the catalogue is loaded again from all of them (true once that
// load ends). False without a client, with the same language, or without
// sources (the client is still replaced then). A load failure is passed on.
QCoro::Task<bool> mudarIdiomaTmdb(QPointer<ControladorCatalogo> catalogo, QString idioma,
                                  QPointer<Definicoes> definicoes, OpcoesCargaCatalogo opcoes = {});

} // namespace zuna
