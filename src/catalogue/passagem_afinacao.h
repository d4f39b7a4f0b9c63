// The refinement pass: after a load has put the base catalogue on screen, the
// film and series groups still without a TMDB identity are matched in priority
// order, 60 groups at a time with bounded parallelism; enriched titles replace
// the base ones, what was learnt is stored (resolutions, deferred panel
// records, samples, shared-index rows), progress is published, the snapshot is
// saved now and then and at the end, and the load report is printed. A newer
// load, an interruption or a patch stops it through the generation counter:
// from then on it writes nothing at all.
#pragma once

#include "catalogue/correspondencia_grupos.h"
#include "catalogue/fichas_painel.h"
#include "catalogue/indice_no_catalogo.h"
#include "catalogue/listagem_fonte.h"
#include "catalogue/metricas_sincronizacao.h"
#include "catalogue/passagem_fichas.h"
#include "catalogue/resolucao_tmdb.h"
#include "catalogue/snapshot_catalogo.h"
#include "catalogue/titulo.h"
#include "core/relogio.h"
#include "core/tabelas_cache.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zuna {

class ClienteTmdb;
class ControladorCatalogo;

// What builds the queue: film groups first, then series groups, each in
// listing order; reused titles are queued again only for the re-check of an
// undated negation without attempts. New groups go in four buckets: trending,
// added (or changed) in the last 90 days, rated 7 or more, the rest.
class MontagemFilaAfinacao {
public:
    // The groups and stored answers are read in place: they must outlive the job.
    MontagemFilaAfinacao(const std::vector<GrupoFilmes> &filmes, const std::vector<GrupoSeries> &series,
                         const QHash<QString, ResolucaoTmdb> &guardadas, QSet<QString> reaproveitados,
                         QSet<qint64> tendenciasFilmes, QSet<qint64> tendenciasSeries, QDateTime agora);
    // Treats up to 256 groups; false once every group was seen.
    bool avancar();
    // The listing TMDB ids met so far (claimed by their works).
    const QSet<qint64> &reivindicados() const { return reivindicados_; }
    // The queue; complete once `avancar` gave false.
    QList<ItemAfinacao> fila() const;

private:
    void visitar(std::optional<qint64> idListagem, const QString &nome,
                 std::optional<int> ano, bool tendencia, const std::optional<QDateTime> &quando,
                 std::optional<double> rating, ItemAfinacao item);

    const std::vector<GrupoFilmes> &filmes_;
    const std::vector<GrupoSeries> &series_;
    const QHash<QString, ResolucaoTmdb> &guardadas_;
    QSet<QString> reaproveitados_;
    QSet<qint64> tendenciasFilmes_;
    QSet<qint64> tendenciasSeries_;
    QDateTime limiteRecentes_;
    std::size_t proximo_ = 0;
    QSet<qint64> reivindicados_;
    QList<ItemAfinacao> baldes_[4];
    QList<ItemAfinacao> reverificar_;
};

// The title id of the group's first entry ("xm…" for films, "xs…" for series).
QString chaveItemAfinacao(const ItemAfinacao &item);

// Runs `operacao` over `itens` with at most `trabalhadores` in flight and gives
// the results in item order; an item whose operation fails gets null.
QCoro::Task<std::vector<TituloPtr>>
processarEmParalelo(QList<ItemAfinacao> itens, std::function<QCoro::Task<TituloPtr>(const ItemAfinacao &)> operacao,
                    int trabalhadores = 8);

// Resolves one queued group to a title (its base title when nothing was
// found), reading and writing the run's state and its slice maps.
using ResolvedorAfinacao =
    std::function<QCoro::Task<TituloPtr>(ItemAfinacao, std::shared_ptr<EstadoCorrespondencia>)>;

struct EntradaAfinacao {
    std::vector<GrupoFilmes> filmes;
    std::vector<GrupoSeries> series;
    std::shared_ptr<ClienteTmdb> tmdb;
    ClientesPorFonte clientes;
    ParFingerprint fingerprint;
    // The sorted source ids joined by "+".
    QString conta;
    // The load's record, already holding the listing, grouping and base figures.
    std::shared_ptr<MetricasSincronizacao> metricas;
    int geracao = 0;
    // The account's stored resolutions (the shared index adds to them while the
    // pass runs); none: read from the database at the start.
    std::shared_ptr<QHash<QString, ResolucaoTmdb>> guardadas;
    // Titles taken over from the saved snapshot.
    QSet<QString> reaproveitados;
    // No usable snapshot existed: one is saved as soon as the queue is known.
    bool semSnapshot = false;
};

struct OpcoesAfinacao {
    const Relogio *relogio = nullptr; // none: the system clock
    // None: the catalogue's group matching (`resolverGrupo`).
    ResolvedorAfinacao resolver;
    std::chrono::milliseconds intervaloProgresso{2500};
    std::chrono::milliseconds intervaloGravacao{120'000};
    std::chrono::milliseconds esperaIndice{3000};
    // The background record pass started at the end (its snapshot saves are set here).
    ContextoPassagemFichas passagemFichas;
    // Address checks of the shared index's downloader (tests).
    OpcoesClienteIndiceTmdb clienteIndice;
};

// The pass; completes when it ends or stops. Never fails.
QCoro::Task<> afinarCatalogo(QPointer<ControladorCatalogo> catalogo, EntradaAfinacao entrada,
                             OpcoesAfinacao opcoes = {});

// The background record pass after a load, saving with its fingerprints.
void iniciarFichasEmFundo(QPointer<ControladorCatalogo> catalogo, std::shared_ptr<ClienteTmdb> tmdb, QString conta,
                          ParFingerprint fingerprint, int geracao, const OpcoesAfinacao &opcoes);

// The current catalogue saved as complete with the last pass's figures, unless
// the generation moved (then nothing is written).
QCoro::Task<> gravarSnapshotDaAfinacao(QPointer<ControladorCatalogo> catalogo, QString conta,
                                       ParFingerprint fingerprint, int geracao);

} // namespace zuna
