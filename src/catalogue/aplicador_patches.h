// Patching single sources into the installed catalogue: a source's new listing
// (or its removal) is applied under a lock so patches run one after another,
// the catalogue is regrouped from the listings that stay and the refinement
// starts; after a start from the stored catalogue, the sources whose listing
// changed are patched in instead of building everything again.
#pragma once

#include "catalogue/armazem_titulos.h"
#include "catalogue/cadeias_gravacao.h"
#include "catalogue/demo_catalogo.h"
#include "catalogue/fontes_ligadas.h"
#include "catalogue/geracao_catalogo.h"
#include "catalogue/grupos_titulos.h"
#include "catalogue/listagem_fonte.h"
#include "catalogue/metricas_sincronizacao.h"
#include "catalogue/snapshot_catalogo.h"
#include "core/tabelas_cache.h"
#include "core/tarefas.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace zuna {

class ClienteTmdb;
class Relogio;

// What a refinement run over an installed catalogue starts from: the merged
// groups, the fingerprints the snapshot is saved with, the works whose stored
// resolution still holds, and the generation that owns the run.
struct PedidoAfinacao {
    int geracao = 0;
    QString chaveConta;
    GruposReunidos grupos;
    ParFingerprint fingerprints;
    QSet<QString> reaproveitados;
    QHash<QString, LinhaResolucao> resolucoes;
    std::shared_ptr<MetricasSincronizacao> metricas;
    std::shared_ptr<ClienteTmdb> clienteTmdb;
};

// What the check after a start from the stored catalogue hands its patch
// attempt: the snapshot it started from, the load's sources and generation,
// the fresh fingerprints and listings of the sources that answered.
struct PedidoPatchArranque {
    SnapshotPtr snapshot;
    QString chaveConta;
    // Started with the load; `metricas->listagem` is already set.
    QElapsedTimer cronometro;
    MapaClientes clientes;
    MapaNomesFontes nomes;
    int geracao = 0;
    ParFingerprint frescas;
    // The sources the load's filter shows, in source order.
    QStringList visiveis;
    QHash<QString, LinhaResolucao> resolucoes;
    QStringList idsCarregados;
    QHash<QString, ListagemFontePtr> listagensFrescas;
    std::shared_ptr<MetricasSincronizacao> metricas;
    std::shared_ptr<ClienteTmdb> clienteTmdb;
};

// What patching needs of the catalogue that owns it beyond the titles, the
// sources, the listings it reads and the generation it takes.
class AnfitriaoPatches {
public:
    virtual ~AnfitriaoPatches() = default;
    // Installs the lists as they are; `pessoas` join the current people.
    virtual void aplicarCatalogoPartilhado(ListaTitulos titulos, ListaCanais canais,
                                           const PessoasPorChave &pessoas) = 0;
    virtual void notificar() = 0;
    // The load's sources take the place of the current ones.
    virtual void definirFontes(MapaClientes clientes, MapaNomesFontes nomes) = 0;
    // The key later snapshot saves go under.
    virtual void definirChaveConta(std::optional<QString> chave) = 0;
    virtual void definirRelatorioCarga(std::shared_ptr<const MetricasSincronizacao> metricas) = 0;
    virtual void definirFingerprintsCatalogo(ParFingerprint fingerprints) = 0;
    virtual QCoro::Task<> gravarSnapshotAtual(QString conta, ParFingerprint fingerprints,
                                              std::optional<int> geracao) = 0;
};

// A QObject only so a patch that ends after its owner touches nothing.
class AplicadorPatches : public QObject {
public:
    AplicadorPatches(AnfitriaoPatches &anfitriao, GeracaoCatalogo &geracao, const ArmazemTitulos &armazem,
                     const FontesLigadas &fontes, CadeiasGravacao &gravacoes, const Relogio &relogio);

    // See ControladorCatalogo::aplicarPatchFonte.
    QCoro::Task<bool> aplicarPatchFonte(QString idFonte, QList<ListagemFontePtr> listagens,
                                        ListagemFontePtr nova, std::shared_ptr<ClienteTmdb> tmdb);
    // See ControladorCatalogo::tentarPatch.
    QCoro::Task<bool> tentarPatch(PedidoPatchArranque pedido);

    // What starts a refinement run (none: the snapshot is only saved).
    using Afinador = std::function<void(const PedidoAfinacao &)>;
    void definirAfinador(Afinador afinador) { afinador_ = std::move(afinador); }

private:
    // Holds `listagens`, regroups the whole catalogue from them and, while
    // `geracao` holds, notifies and starts the refinement without waiting for it.
    QCoro::Task<> reagruparEAfinar(QString chaveConta, QList<ListagemFontePtr> listagens, int geracao,
                                   QHash<QString, LinhaResolucao> resolucoes,
                                   std::shared_ptr<MetricasSincronizacao> metricas,
                                   std::shared_ptr<ClienteTmdb> tmdb);
    // Saves the snapshot with the request's fingerprints, then starts the run.
    void iniciarAfinacao(PedidoAfinacao pedido);
    // The owner still exists and no newer load, interruption or patch started.
    static bool segueGeracao(const QPointer<AplicadorPatches> &eu, int geracao) {
        return eu && eu->geracao_.atual() == geracao;
    }

    AnfitriaoPatches &anfitriao_;
    GeracaoCatalogo &geracao_;
    const ArmazemTitulos &armazem_;
    const FontesLigadas &fontes_;
    CadeiasGravacao &gravacoes_;
    const Relogio &relogio_;
    // Completed when no patch runs; a patch puts its own pending one here.
    std::shared_ptr<Conclusao> travaPatch_;
    Afinador afinador_;
};

} // namespace zuna
