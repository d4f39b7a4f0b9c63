/*
 * Ties the parts of the catalogue together: the store holds titles and channels, the view works on
 * top of it, and loading, refinement, guide, snapshots and QML models hang off both. The parts
 * share references and report back through callbacks, most of which end in `notificar`. A change
 * goes to the store first, then to the view, then out as signals. The generation counter and
 * `ligado_` are shared state: the first is renewed on every interruption, the second tells an
 * installed catalogue from the demo one.
 */
#include "catalogue/controlador_catalogo.h"
#include "platform/diagnostico.h"

#include "catalogue/cache_listagens.h"
#include "catalogue/identificadores.h"
#include "core/definicoes.h"
#include "core/relogio.h"
#include "metadata/cliente_tmdb.h"
#include "sources/m3u/cliente_m3u.h"
#include "sources/xtream/cliente_xtream.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QCoroFuture>
#include <QMetaObject>

#include <algorithm>

namespace zuna {

namespace {

// Only a missing clock is filled in; one given in the options is kept. The address is stored, so
// the clock must outlive the guide that receives these options.
OpcoesEstadoGuia opcoesGuia(OpcoesEstadoGuia opcoes, const Relogio &relogio) {
    if (!opcoes.relogio) {
        opcoes.relogio = &relogio;
    }
    return opcoes;
}

} // namespace

// The store starts with the demo titles and channels, so there is content before any load. The
// parts keep references to each other and callbacks on `this`, so their order of construction
// matters when one is added. The index callback goes through a QPointer and answers false once the
// controller is gone.
ControladorCatalogo::ControladorCatalogo(OpcoesControlador opcoes, QObject *parent)
    : QObject(parent), opcoes_(std::move(opcoes)),
      relogio_(opcoes_.relogio ? opcoes_.relogio : &Relogio::sistema()), armazem_(titulosDemo(), canaisDemo()),
      vista_(armazem_, opcoes_.limiarFusaoSincrona, [this] { notificar(); }),
      gravacoes_(gravarListagemFonte),
      snapshots_(armazem_, fontes_, gravacoes_, geracao_, *relogio_, opcoes_.antesDaCopiaSnapshot),
      pausas_([this] { notificar(); }, [this] { notificacoesRetomadas(); }),
      revisaoListas_(opcoes_.periodoRevisaoListas, [this] { return ligado_; }),
      patches_(*this, geracao_, armazem_, fontes_, gravacoes_, *relogio_),
      indiceTmdb_(*relogio_, [eu = QPointer<ControladorCatalogo>(this)] { return eu && eu->pausas_.pausadas(); }),
      pedidosTmdb_([this] { Q_EMIT logosMudaram(); }),
      afinacao_(opcoes_.duracaoFimAfinacao, [this] { notificar(); }, [this] { notificarSeAtivo(); }),
      painel_(*this, fontes_, *relogio_, opcoes_.validadeTemporadas),
      guia_({armazem_, vista_, fontes_, carga_, pausas_}, [this] { return ligado_; }, [this] { notificar(); },
            opcoesGuia(opcoes_.guia, *relogio_)),
      modelos_(armazem_, vista_) {
    connect(this, &ControladorCatalogo::mudou, &modelos_, &ModelosQmlCatalogo::atualizar);
    // The connection only brings later changes, so the models are filled once by hand.
    modelos_.atualizar();
}

ControladorCatalogo::~ControladorCatalogo() = default;

void ControladorCatalogo::ligarDependencias(DependenciasCatalogo dependencias) {
    vista_.definirIdsEmUso(std::move(dependencias.idsEmUso));
    vista_.definirPerfilAtual(std::move(dependencias.perfilAtual));
    indiceTmdb_.definirClienteConta(std::move(dependencias.clienteConta));
    revisaoListas_.definirVerificador(std::move(dependencias.verificadorListas));
}

// --- catalogue -------------------------------------------------------------------------

void ControladorCatalogo::aplicarCatalogo(std::vector<TituloPtr> titulos, std::vector<CanalPtr> canais,
                                          const PessoasPorChave &pessoas, IndicesTitulos indices) {
    // The fast home is hidden before the real catalogue goes into the store; the shared variant
    // below keeps the same order.
    carga_.esconderHomeRapida();
    armazem_.instalarProprios(std::move(titulos), std::move(canais), pessoas, std::move(indices));
    catalogoInstalado();
}

void ControladorCatalogo::aplicarCatalogoPartilhado(ListaTitulos titulos, ListaCanais canais,
                                                    const PessoasPorChave &pessoas) {
    carga_.esconderHomeRapida();
    armazem_.instalar(std::move(titulos), std::move(canais), pessoas);
    catalogoInstalado();
}

// Last step of both ways to install. `ligado_` is set before the view is told, because the view
// can call back into `notificar` and listeners should then find the catalogue connected.
void ControladorCatalogo::catalogoInstalado() {
    ligado_ = true;
    vista_.catalogoInstalado();
}

void ControladorCatalogo::substituirTitulo(const TituloPtr &novo) {
    // The view is told only when the store reports a replacement. No signal is sent from here;
    // `instalarTituloCompleto` sends its own afterwards.
    if (armazem_.substituir(novo)) {
        vista_.titulosMudaramNoLugar();
    }
}

void ControladorCatalogo::substituirNasPosicoes(const QList<std::pair<qsizetype, TituloPtr>> &trocas) {
    if (armazem_.substituirNasPosicoes(trocas)) {
        vista_.titulosMudaramNoLugar();
    }
}

// --- disconnect, interrupt, demo ----------------------------------------------------------

void ControladorCatalogo::desligar(bool repor) {
    // Running work is interrupted first, so that it belongs to an old generation before the state
    // under it changes. `ligado_` falls before the demo goes in, and listeners are notified last,
    // when everything is settled. With `repor` false the store, the clients and the remembered
    // seasons stay as they are.
    interromperCarregamento();
    carga_.desligar();
    ligado_ = false;
    if (repor) {
        reporDemo();
    }
    revisaoListas_.parar();
    notificar();
}

void ControladorCatalogo::interromperCarregamento() {
    // The new generation comes first, so work started under the previous one can tell it was
    // superseded. The phase is cleared and the refinement ended here only when a refinement was in
    // fact interrupted.
    geracao_.nova();
    carga_.interromper();
    if (!afinacao_.interromper()) {
        return;
    }
    carga_.definirFase({});
    afinacao_.terminar(FimDaAfinacao::interrompida);
}

// Calls the view directly instead of `catalogoInstalado`, which would mark the demo as a connected
// catalogue. Clients, guide window, seasons, TMDB requests and trends go too, since they belong to
// the catalogue being replaced.
void ControladorCatalogo::reporDemo() {
    armazem_.repor(titulosDemo(), canaisDemo());
    fontes_.largarClientes();
    guia_.estado().limparJanela();
    painel_.esquecerTemporadas();
    pedidosTmdb_.esquecerTudo();
    afinacao_.limparTendencias();
    vista_.catalogoInstalado();
}

// --- small services ------------------------------------------------------------------------------

void ControladorCatalogo::marcarFonteACarregar(const QString &idFonte, bool aCarregar) {
    if (fontes_.marcarACarregar(idFonte, aCarregar)) {
        notificar();
    }
}

// The snapshot carries the TMDB client's language, or the default one when there is no client.
QCoro::Task<> ControladorCatalogo::gravarSnapshot(QString conta, ParFingerprint fingerprints,
                                                  PessoasPorChave pessoas, bool completo,
                                                  std::optional<int> geracao) {
    // Not a coroutine: the part takes everything it saves before it returns.
    return snapshots_.gravar(std::move(conta), fingerprints, std::move(pessoas), completo,
                             clienteTmdb_ ? clienteTmdb_->idioma() : idiomaSnapshotPredefinido(), geracao);
}

QCoro::Task<> ControladorCatalogo::gravarSnapshotAtual(QString conta, ParFingerprint fingerprints,
                                                       std::optional<int> geracao) {
    // Saves the store's current people and marks the snapshot as complete. QCoro tasks start at
    // once, so the contents are taken during this call, before the first suspension.
    auto gravacao = gravarSnapshot(conta, std::move(fingerprints), armazem_.pessoas(), true, geracao);
    co_await gravacao;
}

// --- notifications ---------------------------------------------------------------------------------

void ControladorCatalogo::notificar() {
    // `mudou` also refreshes the QML models, through the connection made in the constructor.
    Q_EMIT mudou();
    Q_EMIT progressoMudou();
}

void ControladorCatalogo::notificacoesRetomadas() {
    // A guide held back while paused notifies as it is applied.
    if (!guia_.aplicarPendente()) {
        notificar();
    }
}

// --- merged view ---------------------------------------------------------------------------------------

void ControladorCatalogo::verificarLimiteIdade() {
    if (vista_.limiteIdadeMudou()) {
        // Only `mudou` is sent, since an age limit change does not touch the loading progress.
        Q_EMIT mudou();
    }
}

QList<std::pair<QString, QString>> ControladorCatalogo::fontesVisiveis(const Definicoes &definicoes) const {
    return fontes_.nomesVisiveis(definicoes);
}

const PessoasPorChave &ControladorCatalogo::pessoasPorChave() const {
    // Chosen by connection, not by what the store holds: until a catalogue is installed, and again
    // after a disconnect, the demo people are given.
    return ligado_ ? armazem_.pessoas() : pessoasDemo();
}

// --- seasons and panel records -----------------------------------------------------------------------

TituloPtr ControladorCatalogo::instalarTituloCompleto(const TituloPtr &completo) {
    // The store and the view take the full title before the merged one is looked up, so the result
    // can reflect it. Callers get that merged title, which need not be `completo` itself.
    substituirTitulo(completo);
    notificarSeAtivo();
    return tituloFundidoDe(completo);
}

} // namespace zuna
