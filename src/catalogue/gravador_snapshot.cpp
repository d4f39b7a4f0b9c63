#include "catalogue/gravador_snapshot.h"

#include "catalogue/armazem_titulos.h"
#include "catalogue/cadeias_gravacao.h"
#include "catalogue/fontes_ligadas.h"
#include "catalogue/geracao_catalogo.h"
#include "catalogue/gravacao_snapshot.h"
#include "core/relogio.h"

namespace zuna {

namespace {

QCoro::Task<> semGravacao() {
    co_return;
}

} // namespace

GravadorSnapshot::GravadorSnapshot(ArmazemTitulos &armazem, const FontesLigadas &fontes,
                                   CadeiasGravacao &cadeias, const GeracaoCatalogo &geracao,
                                   const Relogio &relogio, std::function<void()> antesDaCopia)
    : armazem_(armazem), fontes_(fontes), cadeias_(cadeias), geracao_(geracao), relogio_(relogio),
      antesDaCopia_(std::move(antesDaCopia)) {
}

QCoro::Task<> GravadorSnapshot::gravar(QString conta, const ParFingerprint &fingerprints,
                                       PessoasPorChave pessoas, bool completo, QString idioma,
                                       std::optional<int> geracao) const {
    if (geracao && *geracao != geracao_.atual()) {
        return semGravacao();
    }
    // Everything is taken now, before the chain's first wait: the lists may
    // change while the save runs.
    PedidoGravacaoSnapshot pedido;
    pedido.conta = std::move(conta);
    pedido.titulos = armazem_.titulos();
    pedido.canais = armazem_.canais();
    auto snapshot = std::make_shared<SnapshotCatalogo>();
    snapshot->pessoas = std::move(pessoas);
    snapshot->fingerprint = fingerprints.fingerprint;
    snapshot->fingerprintsPorFonte = fingerprints.fingerprintsPorFonte;
    snapshot->savedAt = relogio_.agora();
    snapshot->completo = completo;
    snapshot->idioma = std::move(idioma);
    pedido.snapshot = std::move(snapshot);
    pedido.credenciais = fontes_.credenciais();
    pedido.antesDaCopia = antesDaCopia_;
    if (geracao) {
        pedido.segue = geracao_.verificador(*geracao);
    }
    // Not a coroutine: nothing here is touched once the chain waits, and the
    // save lends the store its lists only while the chains exist.
    return gravarSnapshotEmCadeia(&cadeias_, armazem_, std::move(pedido));
}

} // namespace zuna
