// The shared title index as a catalogue load uses it: its rows settle pending
// groups before any TMDB search, the works a refinement slice matched are
// queued back, and the device's TMDB data can be cleared.
#pragma once

#include "catalogue/correspondencia_grupos.h"
#include "catalogue/listagem_fonte.h"
#include "catalogue/metricas_sincronizacao.h"
#include "catalogue/resolucao_tmdb.h"
#include "metadata/indice_tmdb_partilhado.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <memory>
#include <optional>

namespace zuna {

class ControladorCatalogo;

// A pending group the index may settle.
struct CandidatoIndice {
    QString idGrupo;
    QString chave;
    TipoIndice tipo = TipoIndice::filme;
    QString nome;
    std::optional<int> ano;
    QStringList listas;
};

// For each candidate, the first row in force among its lists' batches (a
// search row only when panels do not give its id to another work of this
// load): an id wins over a negation.
QHash<QString, ResolucaoTmdb>
resolucoesDoIndicePartilhado(const QList<CandidatoIndice> &candidatos,
                             const QHash<QString, std::shared_ptr<LoteIndiceTmdb>> &lotes,
                             const QSet<qint64> &idsDoPainel, qint64 hoje);

struct AplicacaoIndice {
    int geracao = 0;
    QString idioma;
    // TMDB ids that panels give to works of this load.
    QSet<qint64> idsDoPainel;
    // The load's resolutions by group id, updated in place.
    std::shared_ptr<QHash<QString, ResolucaoTmdb>> resolucoes;
    std::shared_ptr<MetricasSincronizacao> metricas;
    QList<GrupoPendenteIndice> pendentes;
    // Address checks and folder of the downloader (tests); the folder defaults to the database's.
    OpcoesClienteIndiceTmdb cliente;
};

// Downloads the provider lists' batches and turns their rows into resolutions
// for the load's pending groups. Never fails; stops when a newer load starts.
QCoro::Task<> aplicarIndicePartilhado(QPointer<ControladorCatalogo> catalogo, AplicacaoIndice aplicacao);

// After a refinement slice: one row per group with an origin for each of its provider lists.
void porNaFilaIndice(ControladorCatalogo &catalogo, const QList<GrupoPendenteIndice> &fatia,
                     const QHash<QString, OrigemIndice> &origens, const QHash<QString, ResolucaoTmdb> &resolucoes);

// Forgets the account's snapshot, every resolution and deferred record, and
// the index files. False (nothing deleted) without connected sources.
QCoro::Task<bool> limparDadosTmdb(QPointer<ControladorCatalogo> catalogo);

} // namespace zuna
