#include "catalogue/controlador_catalogo.h"
#include "platform/diagnostico.h"

#include "catalogue/cache_listagens.h"
#include "catalogue/canais_com_guia.h"
#include "catalogue/gravacao_snapshot.h"
#include "catalogue/identificadores.h"
#include "core/definicoes.h"
#include "core/relogio.h"
#include "l10n/app_localizations.h"
#include "metadata/cliente_tmdb.h"
#include "sources/m3u/cliente_m3u.h"
#include "sources/xtream/cliente_fonte.h"
#include "sources/xtream/cliente_xtream.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QCoroFuture>
#include <QMetaObject>

#include <algorithm>

namespace zuna {

ControladorCatalogo::ControladorCatalogo(OpcoesControlador opcoes, QObject *parent)
    : QObject(parent), opcoes_(std::move(opcoes)),
      relogio_(opcoes_.relogio ? opcoes_.relogio : &Relogio::sistema()), armazem_(titulosDemo(), canaisDemo()),
      vista_(armazem_, opcoes_.limiarFusaoSincrona, [this] { notificar(); }),
      gravacoes_(gravarListagemFonte), cargaAtual_(Conclusao::jaConcluida()),
      pausas_([this] { notificar(); }, [this] { notificacoesRetomadas(); }),
      revisaoListas_(opcoes_.periodoRevisaoListas, [this] { return ligado_; }),
      patches_(*this, armazem_, fontes_, gravacoes_, *relogio_),
      indiceTmdb_(*relogio_, [eu = QPointer<ControladorCatalogo>(this)] { return eu && eu->pausas_.pausadas(); }),
      afinacao_(opcoes_.duracaoFimAfinacao, [this] { notificar(); }),
      painel_(fontes_, *relogio_, opcoes_.validadeTemporadas), modelos_(armazem_, vista_) {
    OpcoesEstadoGuia opcoesGuia = opcoes_.guia;
    if (!opcoesGuia.relogio) {
        opcoesGuia.relogio = relogio_;
    }
    guia_ = new EstadoGuia(*this, std::move(opcoesGuia), this);
    connect(this, &ControladorCatalogo::mudou, &modelos_, &ModelosQmlCatalogo::atualizar);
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

void ControladorCatalogo::catalogoInstalado() {
    ligado_ = true;
    vista_.catalogoInstalado();
}

void ControladorCatalogo::substituirTitulo(const TituloPtr &novo) {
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
    ++geracao_;
    carga_.interromper();
    if (!afinacao_.interromper()) {
        return;
    }
    carga_.definirFase({});
    terminarAfinacao(FimDaAfinacao::interrompida);
}

void ControladorCatalogo::reporDemo() {
    armazem_.repor(titulosDemo(), canaisDemo());
    fontes_.largarClientes();
    guia_->limparJanela();
    painel_.esquecerTemporadas();
    afinacao_.limparTendencias();
    vista_.catalogoInstalado();
}

std::optional<QString> ControladorCatalogo::textoFaseCatalogo(const AppLocalizations &textos) const {
    if (!carga().fase) {
        return std::nullopt;
    }
    switch (*carga().fase) {
    case FaseCatalogo::aLigar: return textos.aLigar();
    case FaseCatalogo::aCarregarCanais: return textos.aCarregarCanais();
    case FaseCatalogo::aCarregarFilmesESeries: return textos.aCarregarFilmesESeries();
    case FaseCatalogo::aAfinar: return textoAfinacao(textos);
    }
    return std::nullopt;
}

QString ControladorCatalogo::textoAfinacao(const AppLocalizations &textos) const {
    const int feitos = afinacao_.feitos();
    const int total = afinacao_.total();
    const qint64 percentagem = total == 0 ? 0 : qRound64(double(feitos) / double(total) * 100.0);
    return textos.aAfinarCatalogo(feitos, total, percentagem);
}

// --- refinement state ------------------------------------------------------------------------

void ControladorCatalogo::terminarAfinacao(FimDaAfinacao fim) {
    afinacao_.terminar(fim);
    // A finished pass stays quiet while a video plays; an interruption is told at once.
    if (fim == FimDaAfinacao::afinado) {
        notificarSeAtivo();
    } else {
        notificar();
    }
}

// --- small services ------------------------------------------------------------------------------

void ControladorCatalogo::mudarIntervaloGuia(int horas) {
    guia_->definirIntervaloHoras(horas);
    guia_->agendarAtualizacaoGuia(std::chrono::seconds(30));
}

void ControladorCatalogo::marcarFonteACarregar(const QString &idFonte, bool aCarregar) {
    if (fontes_.marcarACarregar(idFonte, aCarregar)) {
        notificar();
    }
}

QCoro::Task<> ControladorCatalogo::gravarSnapshot(QString conta, ParFingerprint fingerprints,
                                                  PessoasPorChave pessoas, bool completo,
                                                  std::optional<int> geracao) {
    if (geracao && *geracao != geracao_) {
        co_return;
    }
    // Everything is taken before the first wait: the lists may change while the
    // save runs.
    PedidoGravacaoSnapshot pedido;
    pedido.conta = std::move(conta);
    pedido.titulos = armazem_.titulos();
    pedido.canais = armazem_.canais();
    auto snapshot = std::make_shared<SnapshotCatalogo>();
    snapshot->pessoas = std::move(pessoas);
    snapshot->fingerprint = fingerprints.fingerprint;
    snapshot->fingerprintsPorFonte = fingerprints.fingerprintsPorFonte;
    snapshot->savedAt = relogio_->agora();
    snapshot->completo = completo;
    snapshot->idioma = clienteTmdb_ ? clienteTmdb_->idioma() : idiomaSnapshotPredefinido();
    pedido.snapshot = std::move(snapshot);
    pedido.credenciais = fontes_.credenciais();
    pedido.antesDaCopia = opcoes_.antesDaCopiaSnapshot;
    if (geracao) {
        pedido.segue = [eu = QPointer<ControladorCatalogo>(this), g = *geracao] {
            return segueGeracao(eu, g);
        };
    }
    // The store is declared before the save chains, so it outlives them: the
    // save lends it the lists only while the chains exist.
    auto gravacao = gravarSnapshotEmCadeia(&gravacoes_, armazem_, std::move(pedido));
    co_await gravacao;
}

QCoro::Task<> ControladorCatalogo::gravarSnapshotAtual(QString conta, ParFingerprint fingerprints,
                                                       std::optional<int> geracao) {
    auto gravacao = gravarSnapshot(conta, std::move(fingerprints), armazem_.pessoas(), true, geracao);
    co_await gravacao;
}

// --- notifications ---------------------------------------------------------------------------------

void ControladorCatalogo::notificar() {
    Q_EMIT mudou();
    Q_EMIT progressoMudou();
}

void ControladorCatalogo::notificacoesRetomadas() {
    // A guide held back while paused notifies as it is applied.
    if (guia_->guiaPendente() && guia_->janela()) {
        guia_->aplicarGuia(*guia_->janela());
    } else {
        notificar();
    }
}

// --- guide host ----------------------------------------------------------------------------------------

QCoro::Task<std::optional<QUrl>> ControladorCatalogo::urlGuiaDaFonte(QString idFonte) {
    const std::shared_ptr<ClienteFonte> cliente = fontes_.clientes().valor(idFonte);
    if (!cliente) {
        co_return std::nullopt;
    }
    auto tarefa = cliente->urlGuia();
    co_return co_await tarefa;
}

void ControladorCatalogo::aplicarGuiaAosCanais(const JanelaGuia &janela, qint64 agoraMs) {
    armazem_.definirCanais(canaisComGuia(*armazem_.canais(), janela, agoraMs));
    vista_.canaisMudaram();
    notificar();
}

// --- merged view ---------------------------------------------------------------------------------------

void ControladorCatalogo::verificarLimiteIdade() {
    if (vista_.limiteIdadeMudou()) {
        Q_EMIT mudou();
    }
}

QList<std::pair<QString, QString>> ControladorCatalogo::fontesVisiveis(const Definicoes &definicoes) const {
    return fontes_.nomesVisiveis(definicoes);
}

const PessoasPorChave &ControladorCatalogo::pessoasPorChave() const {
    return ligado_ ? armazem_.pessoas() : pessoasDemo();
}

// --- seasons and panel records -----------------------------------------------------------------------

QCoro::Task<TituloPtr> ControladorCatalogo::completarComFichaPainel(TituloPtr titulo) {
    if (!titulo->synopsis.trimmed().isEmpty()) {
        co_return titulo;
    }
    QPointer<ControladorCatalogo> vivo(this);
    auto pedido = fichaPainelDoTitulo(titulo);
    const std::optional<JsonPainel> ficha = co_await pedido;
    if (!vivo || !ficha) {
        co_return titulo;
    }
    const std::optional<TituloPtr> completo = tituloComFichaPainel(titulo, *ficha);
    if (!completo) {
        co_return titulo;
    }
    const TituloPtr &novo = *completo;
    if (const TituloPtr guardado = armazem_.titulo(titulo->id)) {
        if (guardado != novo) {
            if (const std::optional<TituloPtr> junto = aplicarDetalhesSeMesmaObra(guardado, novo)) {
                substituirTitulo(*junto);
                notificarSeAtivo();
                co_return tituloFundidoDe(*junto);
            }
        }
    }
    co_return novo;
}

TituloPtr ListaTitulosFundidos::em(qsizetype indice) const {
    const TituloPtr &base = (*base_)[static_cast<std::size_t>(indice)];
    const TituloPtr fundido = controlador_->tituloPorId(base->id);
    return fundido ? fundido : base;
}

// --- QML ---------------------------------------------------------------------------------------------------

QVariant ControladorCatalogo::progressoRestauroQml() const {
    return carga().progressoRestauro ? QVariant(*carga().progressoRestauro) : QVariant();
}

QVariant ControladorCatalogo::progressoArranqueQml() const {
    return carga().progressoArranque ? QVariant(*carga().progressoArranque) : QVariant();
}

} // namespace zuna
