/*
 * Drives the connection screen: it starts the catalogue, shows load progress, and offers a pairing
 * code or the demo. Dependencies and options are passed on to arranque_, whose signals steer the
 * rest: no lists leads to code mode, a starting load runs the byte counter, and a failure sets the
 * error text. In code mode one coroutine requests the first key, and a single-shot timer then
 * keeps renewing it through another. Both hold the screen by QPointer and check it after each
 * wait, because it may be destroyed meanwhile. Texts are derived on reading, so they follow the
 * language.
 */
#include "ui/onboarding/estado_ecra_ligar.h"

#include "account/account_api_exception.h"
#include "profiles/lista_perfis.h"
#include "profiles/progresso_visualizacao.h"
#include "account/servico_aparelho.h"
#include "sync/sessao_conta.h"
#include "sync/sincronizacao_nuvem.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/demo_catalogo.h"
#include "catalogue/textos_fase_catalogo.h"
#include "core/definicoes.h"
#include "core/desfecho.h"
#include "core/relogio.h"
#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "l10n/controlador_idioma.h"
#include "l10n/localizacoes_qml.h"
#include "platform/armazem_preferencias.h"
#include "sources/conta/repositorio_fontes.h"
#include "net/cliente_http_contador.h"
#include "ui/kit/dependencias_modelo.h"
#include "ui/kit/imagens_rede.h"
#include "ui/kit/mensagem_erro.h"
#include "ui/kit/no_foco.h"
#include "ui/navegacao/roteador.h"

#include <QRegularExpression>
#include <QUrl>
#include <cmath>

namespace zuna {

namespace {

// A build without an account service: asking again cannot help.
bool servicoNaoConfigurado(std::exception_ptr falha) {
    try {
        std::rethrow_exception(falha);
    } catch (const AccountApiException &e) {
        return e.naoConfiguradoNesteBuild();
    } catch (...) {
        return false;
    }
}

// The pairing key's failure: no connection when the service could not be
// reached, the code-request failure otherwise.
std::function<QString(const AppLocalizations &)> textoFalhaCodigo(std::exception_ptr falha) {
    bool semLigacao = false;
    try {
        std::rethrow_exception(falha);
    } catch (const FalhaServico &e) {
        semLigacao = e.motivo() == MotivoFalha::semRede || e.motivo() == MotivoFalha::semResposta;
    } catch (...) {
    }
    if (semLigacao) {
        return [](const AppLocalizations &l) { return l.semLigacaoAInternet(); };
    }
    if (servicoNaoConfigurado(falha)) {
        return [falha](const AppLocalizations &l) { return mensagemErro(l, falha); };
    }
    return [](const AppLocalizations &l) { return l.naoFoiPossivelGerarOCodigo(); };
}

// Why a catalogue start failed, in the words of the moment the text is drawn.
std::function<QString(const AppLocalizations &)> textoFalhaArranque(std::exception_ptr falha) {
    try {
        std::rethrow_exception(falha);
    } catch (const TempoEsgotado &) {
        return [](const AppLocalizations &l) { return l.aLigacaoEstaADemorarDemasiado(); };
    } catch (const FalhaServico &e) {
        if (e.origem() == OrigemFalha::tmdb) {
            return [falha](const AppLocalizations &l) {
                return l.ligadoAoPainelMasOTmdbFalhou(mensagemErro(l, falha));
            };
        }
    } catch (...) {
    }
    return [falha](const AppLocalizations &l) { return mensagemErro(l, falha); };
}

// A pairing key valid for 90 s, asked from the entry screen; the device is
// prepared first when it has no key yet.
QCoro::Task<ChaveEmparelhamento> pedirChave(QPointer<ServicoAparelho> aparelho) {
    if (!aparelho) {
        throw std::logic_error("sem serviço do aparelho");
    }
    if (!aparelho->temChave()) {
        auto preparacao = aparelho->preparar();
        co_await preparacao;
    }
    if (!aparelho) {
        throw std::logic_error("sem serviço do aparelho");
    }
    auto pedido = aparelho->pedirChaveEmparelhamento(90, true);
    const ChaveEmparelhamento chave = co_await pedido;
    co_return chave;
}

// The first connection's session, settled by cloud sync, which stands above
// the catalogue's start.
QCoro::Task<> concluirSessao(QPointer<ServicoAparelho> aparelho, QPointer<SincronizacaoNuvem> sincronizacao) {
    if (!aparelho || !sincronizacao) {
        co_return;
    }
    auto sessao = concluirSessaoConta(*aparelho, *sincronizacao);
    co_await sessao;
}

} // namespace

// --- dependencies -------------------------------------------------------------------------------

EstadoEcraLigar::EstadoEcraLigar(QObject *parent)
    : ModeloComEscopo(parent), arranque_(new ArranqueCatalogo(this)),
      noDemo_(new NoFoco(QStringLiteral("connect-demo"), this)) {
    temporizadorCodigo_.setSingleShot(true);
    connect(&temporizadorCodigo_, &QTimer::timeout, this, [this] {
        // The delay is cleared as the timer fires; renewal sets a new one through armarCodigo.
        atrasoCodigo_.reset();
        iniciarTarefa(renovarCodigoLigacao(QPointer<EstadoEcraLigar>(this)));
    });
    connect(arranque_, &ArranqueCatalogo::listasGuardadasLidas, this, [this](bool temListas) {
        // The flag starts unset, which differs from both true and false, so the first reading
        // always notifies; later ones do so only on a change.
        if (temListasGuardadas_ != temListas) {
            temListasGuardadas_ = temListas;
            notificar();
        }
    });
    connect(arranque_, &ArranqueCatalogo::semListas, this, &EstadoEcraLigar::entrarModoCodigo);
    connect(arranque_, &ArranqueCatalogo::cargaComecou, this, &EstadoEcraLigar::iniciarContador);
    connect(arranque_, &ArranqueCatalogo::cargaParou, this, &EstadoEcraLigar::pararContador);
    connect(arranque_, &ArranqueCatalogo::falhou, this,
            [this](std::exception_ptr falha) { definirErroCarga(textoFalhaArranque(falha)); });
    connect(&temporizadorBytes_, &QTimer::timeout, this, [this] {
        // The download counter is not reset per load, so progress is its distance from the value
        // saved in iniciarContador. A tick with no new bytes causes no notification.
        const qint64 valor = bytesDescarregados() - bytesInicio_;
        if (valor != bytesRecebidos_) {
            bytesRecebidos_ = valor;
            notificar();
        }
    });
}

EstadoEcraLigar::~EstadoEcraLigar() = default;

void EstadoEcraLigar::tomarServicos(const ServicosApp &servicos) {
    // Starts from a copy of the current dependencies so that a preferences store set earlier,
    // which the record does not supply here, is kept.
    DependenciasLigar d = d_;
    d.catalogo = servicos.catalogo;
    d.aparelho = servicos.aparelho;
    d.definicoes = servicos.definicoes;
    d.fontes = servicos.fontes;
    d.favoritos = servicos.favoritos;
    d.canaisFavoritos = servicos.canaisFavoritos;
    d.progresso = servicos.progresso;
    d.perfis = servicos.perfis;
    d.roteador = servicos.roteador;
    d.idioma = servicos.idioma;
    d.sincronizacao = servicos.sincronizacao;
    definirDependencias(std::move(d));
    Q_EMIT dependenciasMudaram();
}

void EstadoEcraLigar::aoMudarMensagens() {
    Q_EMIT textosMudaram();
}

void EstadoEcraLigar::definirDependencias(DependenciasLigar dependencias) {
    // Disconnecting first also covers receiving the same catalogue again, which would otherwise be
    // connected twice and notify twice per change.
    if (d_.catalogo) {
        disconnect(d_.catalogo, nullptr, this, nullptr);
    }
    d_ = std::move(dependencias);
    if (!d_.armazem) {
        d_.armazem = ArmazemPreferencias::global();
    }
    if (d_.catalogo) {
        // The view follows the load's phases.
        connect(d_.catalogo, &ControladorCatalogo::mudou, this, &EstadoEcraLigar::notificar);
    }
    // The start sequence gets its dependencies after the default store is filled in, and before
    // the view is told to read again.
    arranque_->definirDependencias(dependenciasArranque());
    notificar();
}

DependenciasArranqueCatalogo EstadoEcraLigar::dependenciasArranque() const {
    DependenciasArranqueCatalogo a;
    // Copies only the services that the start sequence shares with this screen; the callbacks are
    // filled in below.
    static_cast<ServicosArranqueCatalogo &>(a) = d_;
    if (d_.sincronizacao) {
        // Captures the two services and not the screen, so the callback stays valid after the
        // screen is gone.
        a.concluirSessao = [aparelho = d_.aparelho, sincronizacao = d_.sincronizacao] {
            return concluirSessao(aparelho, sincronizacao);
        };
    }
    // The routes outlive this screen: a load left running may still send the user back.
    a.mostrarCatalogo = [roteador = d_.roteador] {
        if (roteador) {
            roteador->ir(QStringLiteral("/perfis"));
        }
    };
    a.voltarALigar = [roteador = d_.roteador] {
        if (roteador) {
            roteador->ir(QStringLiteral("/ligar"));
        }
    };
    a.alcancavel = [](QString host) { return verificarAlcanceServidor(std::move(host)); };
    return a;
}

void EstadoEcraLigar::definirOpcoes(OpcoesEcraLigar opcoes) {
    o_ = std::move(opcoes);
    arranque_->definirOpcoes(static_cast<const OpcoesArranqueCatalogo &>(o_));
}

const Relogio &EstadoEcraLigar::relogio() const {
    return o_.relogio ? *o_.relogio : Relogio::sistema();
}

// Scales the timer delays: 90000 ms at a scale of 0.01 becomes 900 ms. Negative results become 0,
// because a timer cannot take a negative interval.
std::chrono::milliseconds EstadoEcraLigar::escalar(std::chrono::milliseconds duracao) const {
    return std::chrono::milliseconds(std::max<qint64>(0, std::llround(double(duracao.count()) * o_.escala)));
}

// Both signals go out together because the texts are derived from the same state as the view.
void EstadoEcraLigar::notificar() {
    Q_EMIT mudou();
    Q_EMIT textosMudaram();
}

// --- what the view shows ---------------------------------------------------------------------------

EstadoEcraLigar::Vista EstadoEcraLigar::vista() const {
    // A running load takes precedence over code mode, so lists found while the code is on show
    // move the view on to the load.
    const bool aCarregar = d_.catalogo && d_.catalogo->aCarregar();
    if (!aCarregar && modoCodigo_) {
        return Codigo;
    }
    const std::optional<FaseCatalogo> fase = d_.catalogo ? d_.catalogo->fase() : std::nullopt;
    // A device with stored lists sees only the wordmark until the channels phase.
    if ((!aCarregar || !fase || *fase == FaseCatalogo::aLigar) && temListasGuardadas_.value_or(true)) {
        return Logotipo;
    }
    return Carregamento;
}

QString EstadoEcraLigar::textoCarregamento() const {
    if (!mensagens()) {
        return QString();
    }
    const AppLocalizations &l = mensagens()->localizacoes();
    if (d_.catalogo && d_.catalogo->aCarregar()) {
        // Below 1,048,576 bytes the phase text is used, which avoids showing 0 MB. The division
        // drops the fraction: 5,767,168 bytes shows 5.
        if (d_.catalogo->fase() == FaseCatalogo::aCarregarCanais && bytesRecebidos_ >= 1'048'576) {
            return l.aCarregarCanaisMb(bytesRecebidos_ / 1'048'576);
        }
        if (const std::optional<QString> fase =
                textoFaseCatalogo(d_.catalogo->carga(), d_.catalogo->afinacao(), l)) {
            return *fase;
        }
    }
    return l.aPreparar();
}

// A request in progress wins over an error, and an error shows only while there is no key. Renewal
// does not set aPedirCodigo_, so the current code stays readable while its successor is fetched.
QString EstadoEcraLigar::textoCodigo() const {
    if (!mensagens()) {
        return codigo();
    }
    const AppLocalizations &l = mensagens()->localizacoes();
    if (aPedirCodigo_) {
        return l.aGerar();
    }
    if (!chaveAtual_) {
        return erroCodigo_ ? erroCodigo_(l) : l.porGerar();
    }
    return chaveAtual_->pairKey;
}

QString EstadoEcraLigar::enderecoQr() const {
    if (!chaveAtual_) {
        return QString();
    }
    return ligacaoLoginConta(chaveAtual_->pairKey).value_or(QString());
}

QString EstadoEcraLigar::erroCarga() const {
    return erroCarga_ && mensagens() ? erroCarga_(mensagens()->localizacoes()) : QString();
}

QString EstadoEcraLigar::site() const {
    // The portal's address as people type it: no scheme, its port and path kept; "" without a portal.
    const auto login = ligacaoLoginConta(QString());
    if (!login) {
        return QString();
    }
    // Cuts at the last occurrence of the login path, so an earlier part of the portal's own path
    // survives. Without its scheme the URL still begins with two slashes, which mid(2) removes; a
    // port 8443 and a path /app remain after the host.
    const QUrl portal(login->left(login->lastIndexOf(QStringLiteral("/account/login"))));
    return portal.toString(QUrl::RemoveScheme).mid(2);
}

void EstadoEcraLigar::definirComQr(bool valor) {
    trocarEAvisar(this, comQr_, valor, &EstadoEcraLigar::textosMudaram);
}

QString EstadoEcraLigar::instrucoes() const {
    if (!mensagens()) {
        return QString();
    }
    const AppLocalizations &l = mensagens()->localizacoes();
    // Both parts are escaped because the result is rich text: a "<" or "&" in a translation or
    // address must not act as markup. Only the tags added here are live.
    const auto passo = [](const QString &negrito, const QString &resto) {
        return QStringLiteral("<b>") + negrito.toHtmlEscaped() + QStringLiteral("</b>") + resto.toHtmlEscaped();
    };
    QString texto;
    const QString endereco = site();
    // Without a portal address the first two steps are left out, and the step about another device
    // stands alone.
    if (!endereco.isEmpty()) {
        if (comQr_) {
            texto += passo(l.leiaOQrComACamaraDoTelemovel(), l.eEntreNoPortalJaComEsteAparelho()) +
                     QStringLiteral("<br>");
        }
        texto += passo(l.ou(), l.abraAccountLoginEEscrevaOCodigo(endereco)) + QStringLiteral("<br>");
    }
    return texto + passo(l.jaTemAZunaNoutroAparelho(), l.laDefinicoesAparelhosLigarOutro());
}

// Gives the delay before scaling, and only while a renewal is pending.
std::optional<std::chrono::milliseconds> EstadoEcraLigar::atrasoCodigo() const {
    return temporizadorCodigo_.isActive() ? atrasoCodigo_ : std::nullopt;
}

void EstadoEcraLigar::definirErroCarga(Texto texto) {
    erroCarga_ = std::move(texto);
    Q_EMIT textosMudaram();
}

// --- boot ----------------------------------------------------------------------------------------

void EstadoEcraLigar::arrancar() {
    // The flag is set before the start sequence runs, so a second call, even from within it, has
    // no effect.
    if (arrancado_) {
        return;
    }
    arrancado_ = true;
    erroCarga_ = nullptr;
    arranque_->arrancar();
}

// --- pairing code --------------------------------------------------------------------------------

void EstadoEcraLigar::entrarModoCodigo() {
    modoCodigo_ = true;
    notificar();
    iniciarTarefa(pedirCodigoLigacao(QPointer<EstadoEcraLigar>(this)));
    arranque_->iniciarVerificacaoListas();
}

// The caller must pass a live screen, since it is used before the first check. After the wait both
// outcomes need a check: success before storing the key, and failure before touching the error or
// the timer. A failed first request is retried by the timer through renovarCodigoLigacao, not by
// this coroutine.
QCoro::Task<> EstadoEcraLigar::pedirCodigoLigacao(QPointer<EstadoEcraLigar> eu) {
    eu->aPedirCodigo_ = true;
    eu->erroCodigo_ = nullptr;
    eu->notificar();
    std::exception_ptr falha;
    try {
        auto pedido = pedirChave(eu->d_.aparelho);
        const ChaveEmparelhamento chave = co_await pedido;
        if (!eu) {
            co_return;
        }
        eu->chaveAtual_ = chave;
        eu->agendarRenovacaoCodigo(chave);
    } catch (...) {
        falha = std::current_exception();
    }
    if (!eu) {
        co_return;
    }
    if (falha) {
        eu->erroCodigo_ = textoFalhaCodigo(falha);
        // Without an account service no code can ever come: no more requests.
        if (!servicoNaoConfigurado(falha)) {
            eu->armarCodigo(eu->o_.repeticaoCodigo);
        }
    }
    eu->aPedirCodigo_ = false;
    eu->notificar();
}

// Fetches the next key without showing progress or replacing the error text on failure. An error
// from the first request therefore stays until a key arrives, which clears it. Every failure here
// schedules another attempt.
QCoro::Task<> EstadoEcraLigar::renovarCodigoLigacao(QPointer<EstadoEcraLigar> eu) {
    if (!eu) {
        co_return;
    }
    std::optional<ChaveEmparelhamento> chave;
    try {
        auto pedido = pedirChave(eu->d_.aparelho);
        chave = co_await pedido;
    } catch (...) {
    }
    if (!eu) {
        co_return;
    }
    if (chave) {
        eu->chaveAtual_ = chave;
        eu->erroCodigo_ = nullptr;
        eu->agendarRenovacaoCodigo(*chave);
    } else {
        // The old code stays on show until it has expired.
        if (eu->chaveAtual_ && eu->chaveAtual_->expiraEm < eu->relogio().agora()) {
            eu->chaveAtual_.reset();
        }
        eu->armarCodigo(eu->o_.repeticaoCodigo);
    }
    eu->notificar();
}

void EstadoEcraLigar::agendarRenovacaoCodigo(const ChaveEmparelhamento &chave) {
    const qint64 restante = relogio().agora().msecsTo(chave.expiraEm);
    // The bounds guard against a device clock that disagrees with the expiry time. With a limit of
    // 90000 ms, a computed 690000 is cut to 90000, and a key that already looks expired gives 0,
    // which renews it straight away.
    const qint64 atraso = std::clamp<qint64>(restante, 0, o_.validadeMaximaCodigo.count());
    armarCodigo(std::chrono::milliseconds(atraso));
}

// Restarting the one timer replaces any pending renewal, so two are never queued. The stored and
// signalled delay is unscaled; only the timer gets the scaled one.
void EstadoEcraLigar::armarCodigo(std::chrono::milliseconds atraso) {
    temporizadorCodigo_.stop();
    atrasoCodigo_ = atraso;
    temporizadorCodigo_.start(escalar(atraso));
    Q_EMIT codigoAgendado(atraso.count());
}

// --- demo ------------------------------------------------------------------------------------------

void EstadoEcraLigar::entrarDemo() {
    const QString locale = mensagens() ? mensagens()->localeName() : QString();
    // Portuguese (either variant) gets the Portuguese demo, every other language the English one.
    const bool portugues = locale.section(QRegularExpression(QStringLiteral("[-_]")), 0, 0).toLower() ==
                           QLatin1String("pt");
    // The titles are built before the catalogue returns to the demo and notifies, and the route
    // changes last, so the profiles screen opens with the demo already in place.
    construirTitulosDemo(!portugues);
    if (d_.catalogo) {
        d_.catalogo->voltarAoDemo();
        d_.catalogo->notificar();
    }
    if (d_.definicoes) {
        d_.definicoes->ativarDadosDemo();
    }
    if (d_.roteador) {
        d_.roteador->ir(QStringLiteral("/perfis"));
    }
}

// --- received bytes ------------------------------------------------------------------------------------

void EstadoEcraLigar::iniciarContador() {
    // The timer is stopped before the baseline and the count are reset. With a baseline of
    // 3,000,000, a counter at 8,242,880 reports 5,242,880 received bytes, or 5 MB.
    temporizadorBytes_.stop();
    bytesInicio_ = bytesDescarregados();
    bytesRecebidos_ = 0;
    temporizadorBytes_.start(escalar(o_.contadorBytes));
}

// Leaves the last count as it is; the next start resets it.
void EstadoEcraLigar::pararContador() {
    temporizadorBytes_.stop();
}

} // namespace zuna
