#include "ui/onboarding/estado_ecra_ligar.h"

#include "account/account_api_exception.h"
#include "profiles/lista_perfis.h"
#include "profiles/progresso_visualizacao.h"
#include "account/servico_aparelho.h"
#include "sync/sessao_conta.h"
#include "sync/sincronizacao_nuvem.h"
#include "catalogue/carga_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/demo_catalogo.h"
#include "catalogue/estado_ligacao.h"
#include "catalogue/fontes_catalogo.h"
#include "catalogue/identificadores.h"
#include "core/definicoes.h"
#include "core/desfecho.h"
#include "core/relogio.h"
#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "l10n/controlador_idioma.h"
#include "l10n/localizacoes_qml.h"
#include "metadata/tmdb_exception.h"
#include "platform/armazem_preferencias.h"
#include "platform/configuracao.h"
#include "platform/diagnostico.h"
#include "sources/conta/repositorio_fontes.h"
#include "net/cliente_http_contador.h"
#include "sources/xtream/xtream_exception.h"
#include "ui/kit/dependencias_modelo.h"
#include "ui/kit/imagens_rede.h"
#include "ui/kit/mensagem_erro.h"
#include "ui/kit/no_foco.h"
#include "ui/navegacao/roteador.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <cmath>

namespace zuna {

namespace {
bool falhaAposSaidaProcesso = false;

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

bool credenciaisRecusadas(std::exception_ptr falha) {
    try {
        std::rethrow_exception(falha);
    } catch (const XtreamException &e) {
        return e.credenciaisRecusadas();
    } catch (...) {
        return false;
    }
}

// A host of the stored sources, to ask whether the network can reach them.
std::optional<QString> hostDasFontes(const QList<Fonte> &fontes) {
    for (const Fonte &f : fontes) {
        const QString host = QUrl(f.m3uUrl.value_or(f.host).trimmed()).host();
        if (!host.isEmpty()) {
            return host;
        }
    }
    return std::nullopt;
}

void marcarFontesAtualizadas(QPointer<Definicoes> definicoes, QPointer<ControladorCatalogo> catalogo,
                             const QStringList &ids, bool atualizar, const QDateTime &agora) {
    if (definicoes) {
        const QMap<QString, QDateTime> ultimas = definicoes->ultimaAtualizacaoPorFonte();
        for (const QString &id : ids) {
            if (atualizar || !ultimas.contains(id)) {
                definicoes->marcarAtualizacaoFonte(id, agora);
            }
        }
    }
    if (catalogo) {
        // The programme guide starts with the sources it now has.
        iniciarTarefa(catalogo->iniciarGuia(definicoes ? definicoes->epgIntervaloHoras() : 24));
    }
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

void avisarFalhaAposSaida(std::exception_ptr falha, QPointer<Roteador> roteador) {
    qCInfo(zunaDiagnostico, "DiduZivo: a sincronização falhou depois de sair do ecrã de ligação: %s",
           qPrintable(textoFalha(falha)));
    falhaAposSaidaProcesso = true;
    if (roteador) {
        roteador->ir(QStringLiteral("/ligar"));
    }
}
// A load this screen starts: the metadata client of the interface language,
// which the catalogue keeps (the load refines the catalogue with it).
OpcoesCargaCatalogo opcoesCargaDoEcra(QPointer<ControladorCatalogo> catalogo) {
    OpcoesCargaCatalogo opcoes;
    if (catalogo) {
        opcoes.clienteTmdb = catalogo->clienteTmdb();
    }
    return opcoes;
}

} // namespace

// --- dependencies -------------------------------------------------------------------------------

EstadoEcraLigar::EstadoEcraLigar(QObject *parent)
    : ModeloComEscopo(parent), noDemo_(new NoFoco(QStringLiteral("connect-demo"), this)) {
    inicioMs_ = relogio().agoraMs();
    temporizadorCodigo_.setSingleShot(true);
    connect(&temporizadorCodigo_, &QTimer::timeout, this, [this] {
        atrasoCodigo_.reset();
        iniciarTarefa(renovarCodigoLigacao(QPointer<EstadoEcraLigar>(this)));
    });
    connect(&temporizadorVerificacao_, &QTimer::timeout, this,
            [this] { iniciarTarefa(verificarListasDaConta(QPointer<EstadoEcraLigar>(this))); });
    connect(&temporizadorBytes_, &QTimer::timeout, this, [this] {
        const qint64 valor = bytesDescarregados() - bytesInicio_;
        if (valor != bytesRecebidos_) {
            bytesRecebidos_ = valor;
            notificar();
        }
    });
}

EstadoEcraLigar::~EstadoEcraLigar() = default;

bool EstadoEcraLigar::falhaAposSaida() {
    return falhaAposSaidaProcesso;
}

void EstadoEcraLigar::reporFalhaAposSaida() {
    falhaAposSaidaProcesso = false;
}

void EstadoEcraLigar::tomarServicos(const ServicosApp &servicos) {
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

void EstadoEcraLigar::definirDependencias(DependenciasLigar dependencias) {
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
    notificar();
}

void EstadoEcraLigar::definirOpcoes(OpcoesEcraLigar opcoes) {
    o_ = std::move(opcoes);
    clienteConta_.reset();
    inicioMs_ = relogio().agoraMs();
}

void EstadoEcraLigar::definirMensagens(MensagensQml *mensagens) {
    if (mensagens != mensagens_) {
        mensagens_ = mensagens;
        Q_EMIT textosMudaram();
    }
}

const Relogio &EstadoEcraLigar::relogio() const {
    return o_.relogio ? *o_.relogio : Relogio::sistema();
}

std::chrono::milliseconds EstadoEcraLigar::escalar(std::chrono::milliseconds duracao) const {
    return std::chrono::milliseconds(std::max<qint64>(0, std::llround(double(duracao.count()) * o_.escala)));
}

ClienteConta &EstadoEcraLigar::clienteConta() {
    if (!clienteConta_) {
        clienteConta_ = std::make_shared<ClienteConta>(o_.conta);
    }
    return *clienteConta_;
}

void EstadoEcraLigar::notificar() {
    Q_EMIT mudou();
    Q_EMIT textosMudaram();
}

// --- what the view shows ---------------------------------------------------------------------------

EstadoEcraLigar::Vista EstadoEcraLigar::vista() const {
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
    if (!mensagens_) {
        return QString();
    }
    const AppLocalizations &l = mensagens_->localizacoes();
    if (d_.catalogo && d_.catalogo->aCarregar()) {
        if (d_.catalogo->fase() == FaseCatalogo::aCarregarCanais && bytesRecebidos_ >= 1'048'576) {
            return l.aCarregarCanaisMb(bytesRecebidos_ / 1'048'576);
        }
        if (const std::optional<QString> fase = d_.catalogo->textoFaseCatalogo(l)) {
            return *fase;
        }
    }
    return l.aPreparar();
}

QString EstadoEcraLigar::textoCodigo() const {
    if (!mensagens_) {
        return codigo();
    }
    const AppLocalizations &l = mensagens_->localizacoes();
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
    return erroCarga_ && mensagens_ ? erroCarga_(mensagens_->localizacoes()) : QString();
}

QString EstadoEcraLigar::site() const {
    // The portal's address as people type it: no scheme, its port and path kept; "" without a portal.
    const auto login = ligacaoLoginConta(QString());
    if (!login) {
        return QString();
    }
    const QUrl portal(login->left(login->lastIndexOf(QStringLiteral("/account/login"))));
    return portal.toString(QUrl::RemoveScheme).mid(2);
}

void EstadoEcraLigar::definirComQr(bool valor) {
    if (valor != comQr_) {
        comQr_ = valor;
        Q_EMIT textosMudaram();
    }
}

QString EstadoEcraLigar::instrucoes() const {
    if (!mensagens_) {
        return QString();
    }
    const AppLocalizations &l = mensagens_->localizacoes();
    const auto passo = [](const QString &negrito, const QString &resto) {
        return QStringLiteral("<b>") + negrito.toHtmlEscaped() + QStringLiteral("</b>") + resto.toHtmlEscaped();
    };
    QString texto;
    const QString endereco = site();
    if (!endereco.isEmpty()) {
        if (comQr_) {
            texto += passo(l.leiaOQrComACamaraDoTelemovel(), l.eEntreNoPortalJaComEsteAparelho()) +
                     QStringLiteral("<br>");
        }
        texto += passo(l.ou(), l.abraAccountLoginEEscrevaOCodigo(endereco)) + QStringLiteral("<br>");
    }
    return texto + passo(l.jaTemAZunaNoutroAparelho(), l.laDefinicoesAparelhosLigarOutro());
}

std::optional<std::chrono::milliseconds> EstadoEcraLigar::atrasoCodigo() const {
    return temporizadorCodigo_.isActive() ? atrasoCodigo_ : std::nullopt;
}

void EstadoEcraLigar::definirErroCarga(Texto texto) {
    erroCarga_ = std::move(texto);
    Q_EMIT textosMudaram();
}

// --- boot ----------------------------------------------------------------------------------------

QList<FonteDaConta> EstadoEcraLigar::copiarListasLigadas(const QList<Fonte> &guardadas) {
    QList<FonteDaConta> listas;
    for (const Fonte &f : guardadas) {
        FonteDaConta l;
        l.id = f.id;
        l.nome = f.nome;
        l.servidor = f.host;
        l.utilizador = f.username;
        l.password = f.password;
        l.m3uUrl = f.m3uUrl;
        l.ligada = true;
        l.doProvider = false;
        listas.append(l);
    }
    return listas;
}

void EstadoEcraLigar::arrancar() {
    if (arrancado_) {
        return;
    }
    arrancado_ = true;
    inicioMs_ = relogio().agoraMs();
    iniciarTarefa(executarArranque(QPointer<EstadoEcraLigar>(this)));
}

QCoro::Task<> EstadoEcraLigar::executarArranque(QPointer<EstadoEcraLigar> eu) {
    eu->erroCarga_ = nullptr;
    QList<Fonte> guardadas;
    if (QPointer<RepositorioFontes> fontes = eu->d_.fontes) {
        auto leitura = fontes->ler();
        guardadas = co_await leitura;
    }
    if (!eu) {
        co_return;
    }
    if (eu->temListasGuardadas_ != !guardadas.isEmpty()) {
        eu->temListasGuardadas_ = !guardadas.isEmpty();
        eu->notificar();
    }
    const DependenciasLigar d = eu->d_;
    const OpcoesEcraLigar o = eu->o_;
    if (!guardadas.isEmpty()) {
        auto inicio = carregarCatalogo(eu, copiarListasLigadas(guardadas));
        const bool ok = co_await inicio;
        if (ok) {
            iniciarTarefa(reverListasDaConta(d, o, guardadas));
            co_return;
        }
        if (!eu || (d.catalogo && EstadoLigacao::de(*d.catalogo).bloqueado())) {
            co_return;
        }
        // Refused credentials will not change by asking again; anything else
        // (no network at launch) is retried on each account-list check.
        if (!eu->ultimaFalhaRecusa_) {
            eu->guardadasPorRetomar_ = guardadas;
        }
    }
    auto leituraConta = obterListasDaConta(eu);
    const std::optional<QList<FonteDaConta>> listas = co_await leituraConta;
    if (!eu) {
        co_return;
    }
    if (!listas || listas->isEmpty()) {
        eu->entrarModoCodigo();
        co_return;
    }
    if (d.fontes) {
        iniciarTarefa(d.fontes->gravar(converterFontesDaConta(*listas)));
    }
    auto inicio = carregarCatalogo(eu, *listas);
    const bool ok = co_await inicio;
    if (eu && !ok && !(d.catalogo && EstadoLigacao::de(*d.catalogo).bloqueado())) {
        eu->entrarModoCodigo();
    }
}

QCoro::Task<std::optional<QList<FonteDaConta>>> EstadoEcraLigar::obterListasDaConta(QPointer<EstadoEcraLigar> eu) {
    std::optional<QList<FonteDaConta>> listas;
    if (!eu || !eu->d_.aparelho) {
        co_return listas;
    }
    // The whole read (preparing the device included) has 6 s; the client
    // outlives the screen while a request is on its way.
    eu->clienteConta();
    auto leitura = std::make_shared<std::optional<QList<FonteDaConta>>>();
    auto ler = [](QPointer<ServicoAparelho> aparelho, std::shared_ptr<ClienteConta> cliente,
                  std::shared_ptr<std::optional<QList<FonteDaConta>>> saida) -> QCoro::Task<> {
        auto preparacao = aparelho->preparar();
        co_await preparacao;
        if (!aparelho || !aparelho->idAparelho()) {
            co_return;
        }
        auto pedido = cliente->fontesDaConta(*aparelho->idAparelho());
        *saida = co_await pedido;
    };
    auto tarefa = acompanhar(ler(eu->d_.aparelho, eu->clienteConta_, leitura));
    auto limitada = comLimite(tarefa, eu->escalar(eu->o_.limiteListas), QStringLiteral("listas da conta"));
    try {
        co_await Desfecho::aguardar(limitada);
        listas = *leitura;
    } catch (...) {
        // No device id, the time limit, any failure: no lists, and the check asks again.
    }
    co_return std::as_const(listas);
}

// --- pairing code --------------------------------------------------------------------------------

void EstadoEcraLigar::entrarModoCodigo() {
    modoCodigo_ = true;
    notificar();
    iniciarTarefa(pedirCodigoLigacao(QPointer<EstadoEcraLigar>(this)));
    iniciarVerificacaoListas();
}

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
    const qint64 atraso = std::clamp<qint64>(restante, 0, o_.validadeMaximaCodigo.count());
    armarCodigo(std::chrono::milliseconds(atraso));
}

void EstadoEcraLigar::armarCodigo(std::chrono::milliseconds atraso) {
    temporizadorCodigo_.stop();
    atrasoCodigo_ = atraso;
    temporizadorCodigo_.start(escalar(atraso));
    Q_EMIT codigoAgendado(atraso.count());
}

void EstadoEcraLigar::iniciarVerificacaoListas() {
    temporizadorVerificacao_.stop();
    temporizadorVerificacao_.start(escalar(o_.verificacaoListas));
}

QCoro::Task<> EstadoEcraLigar::verificarListasDaConta(QPointer<EstadoEcraLigar> eu) {
    if (!eu || eu->aVerificarListas_) {
        co_return;
    }
    eu->aVerificarListas_ = true;
    const DependenciasLigar d = eu->d_;
    const OpcoesEcraLigar o = eu->o_;
    auto leitura = obterListasDaConta(eu);
    const std::optional<QList<FonteDaConta>> listas = co_await leitura;
    if (eu && listas && !listas->isEmpty()) {
        // Lists found here start the catalogue; they are not stored on the device.
        eu->temporizadorVerificacao_.stop();
        auto inicio = carregarCatalogo(eu, *listas);
        co_await inicio;
    } else if (eu && eu->guardadasPorRetomar_) {
        // The stored lists failed to start (no network at launch): try them
        // again once their host can be reached, so the device does not wait
        // on the pairing screen for a restart.
        const QList<Fonte> guardadas = *eu->guardadasPorRetomar_;
        bool alcancavel = true;
        if (const std::optional<QString> host = hostDasFontes(guardadas)) {
            auto sonda = verificarAlcanceServidor(*host);
            alcancavel = co_await sonda;
        }
        if (eu && alcancavel) {
            auto inicio = carregarCatalogo(eu, copiarListasLigadas(guardadas));
            const bool ok = co_await inicio;
            if (ok) {
                if (eu) {
                    eu->temporizadorVerificacao_.stop();
                }
                iniciarTarefa(reverListasDaConta(d, o, guardadas));
            } else if (eu && eu->ultimaFalhaRecusa_) {
                eu->guardadasPorRetomar_.reset();
            }
        }
    }
    if (eu) {
        eu->aVerificarListas_ = false;
    }
}

// --- demo ------------------------------------------------------------------------------------------

void EstadoEcraLigar::entrarDemo() {
    const QString locale = mensagens_ ? mensagens_->localeName() : QString();
    // Portuguese (either variant) gets the Portuguese demo, every other language the English one.
    const bool portugues = locale.section(QRegularExpression(QStringLiteral("[-_]")), 0, 0).toLower() ==
                           QLatin1String("pt");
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
    temporizadorBytes_.stop();
    bytesInicio_ = bytesDescarregados();
    bytesRecebidos_ = 0;
    temporizadorBytes_.start(escalar(o_.contadorBytes));
}

void EstadoEcraLigar::pararContador() {
    temporizadorBytes_.stop();
}

// --- catalogue start --------------------------------------------------------------------------------

bool EstadoEcraLigar::fonteDeveAtualizar(const Definicoes &definicoes, const QString &id, const QDateTime &agora) {
    if (!definicoes.atualizarFonteAoIniciar(id)) {
        return false;
    }
    qint64 dias = 0;
    switch (definicoes.intervaloDaFonte(id)) {
    case Definicoes::IntervaloAtualizacao::manual: return false;
    case Definicoes::IntervaloAtualizacao::dias1: dias = 1; break;
    case Definicoes::IntervaloAtualizacao::dias3: dias = 3; break;
    case Definicoes::IntervaloAtualizacao::dias7: dias = 7; break;
    case Definicoes::IntervaloAtualizacao::dias14: dias = 14; break;
    }
    const std::optional<QDateTime> ultima = definicoes.ultimaAtualizacaoDaFonte(id);
    if (!ultima) {
        return true;
    }
    return ultima->msecsTo(agora) >= dias * 86'400'000LL;
}

QCoro::Task<bool> EstadoEcraLigar::carregarCatalogo(QPointer<EstadoEcraLigar> eu, QList<FonteDaConta> listas) {
    const DependenciasLigar d = eu->d_;
    const OpcoesEcraLigar o = eu->o_;
    const Relogio &relogio = eu->relogio();
    const qint64 inicioEcra = eu->inicioMs_;
    const auto escalar = [escala = o.escala](std::chrono::milliseconds t) {
        return std::chrono::milliseconds(std::max<qint64>(0, std::llround(double(t.count()) * escala)));
    };

    // 1. The first connection of an account.
    if (d.aparelho && !d.aparelho->temConta() && d.sincronizacao) {
        try {
            auto sessao = concluirSessaoConta(*d.aparelho, *d.sincronizacao);
            co_await sessao;
        } catch (...) {
            // The start goes on; the session is settled on a later connection.
            qCInfo(zunaDiagnostico, "DiduZivo: a conta ligada não ficou guardada: %s",
                   qPrintable(textoFalha(std::current_exception())));
        }
        if (!eu) {
            co_return false;
        }
    }
    // 2. and 3. Every list visible or hidden by its switch; the provider's lists known.
    if (d.definicoes) {
        for (const FonteDaConta &l : listas) {
            d.definicoes->definirFonteVisivel(l.id, l.ligada);
        }
    }
    if (d.catalogo && d.aparelho && d.aparelho->idAparelho()) {
        definirListasDoFornecedor(*d.catalogo, *d.aparelho->idAparelho(), listas);
    }
    // 4. The source records, in the lists' order.
    const QList<FonteComCliente> registos = fontesComClientes(converterFontesDaConta(listas), o.clientes);
    QStringList ids;
    for (const FonteComCliente &r : registos) {
        ids.append(r.id);
    }
    // 5. One list: the stored title keys move to that source's form.
    if (listas.size() == 1) {
        const QString fonte = listas.first().id;
        const MigradorChave migrar = &migrarChaveTitulo;
        for (QPointer<ListaFavoritos> lista : {d.favoritos, d.canaisFavoritos}) {
            if (lista) {
                auto migracao = lista->migrarChaves(fonte, migrar);
                co_await migracao;
            }
        }
        if (d.progresso) {
            auto migracao = d.progresso->migrarChaves(fonte, migrar);
            co_await migracao;
        }
        if (d.perfis && d.armazem) {
            const QString atual = d.perfis->perfilAtualId();
            for (const QString &perfil : d.perfis->ids()) {
                if (perfil == atual) {
                    continue;
                }
                migrarChavesFavoritos(*d.armazem, perfil, ListaFavoritos::nomeTitulos,
                                      ListaFavoritos::chaveAntigaTitulos, fonte, migrar);
                migrarChavesFavoritos(*d.armazem, perfil, QStringLiteral("canais_favoritos"), std::nullopt, fonte,
                                      migrar);
                migrarChavesProgresso(*d.armazem, perfil, fonte, migrar);
            }
        }
        if (!eu) {
            co_return false;
        }
    }
    // 7. Due for a refresh when one visible source is.
    const QDateTime agora = relogio.agora();
    bool atualizar = false;
    if (d.definicoes) {
        for (const QString &id : std::as_const(ids)) {
            atualizar = atualizar || (d.definicoes->fonteVisivel(id) && fonteDeveAtualizar(*d.definicoes, id, agora));
        }
    }

    // 8. to 11. The load, raced against the moment something can be shown.
    std::exception_ptr falha;
    try {
        if (!d.catalogo) {
            throw std::logic_error("sem catálogo");
        }
        auto visivel = std::make_shared<Desfecho>();
        // 6. The metadata client of the interface language, which the catalogue keeps.
        OpcoesCargaCatalogo opcoes = opcoesCargaDoEcra(d.catalogo);
        if (!falhaAposSaidaProcesso) {
            opcoes.aoFicarVisivel = [visivel] { visivel->concluir(); };
        }
        auto tarefaCarga = o.carregar ? o.carregar(d.catalogo, registos, d.definicoes, std::move(opcoes))
                                      : zuna::carregarCatalogo(d.catalogo, registos, d.definicoes, std::move(opcoes));
        const std::shared_ptr<Desfecho> carga = acompanhar(std::move(tarefaCarga));
        if (eu) {
            eu->iniciarContador();
        }
        OpcoesVigia vigia = o.vigia;
        if (!vigia.relogio) {
            vigia.relogio = o.relogio;
        }
        vigia.tique = escalar(vigia.tique);
        const std::shared_ptr<Desfecho> vigiada = vigiarCarregamento(ultimaAtividade, carga, vigia);
        auto corrida = primeiroDe(vigiada, visivel);
        co_await Desfecho::aguardar(corrida);
        if (eu) {
            eu->pararContador();
        }
        const bool cargaPrimeiro = vigiada->feito() && (!visivel->feito() || vigiada->ordem() < visivel->ordem());
        if (cargaPrimeiro && vigiada->falha()) {
            std::rethrow_exception(vigiada->falha());
        }
        // 12. The load goes on in the background, for at most 360 s.
        const std::shared_ptr<Desfecho> fundo =
            comLimite(carga, escalar(o.limiteFundo), QStringLiteral("o carregamento em fundo passou do limite"));
        const QPointer<Roteador> roteador = d.roteador;
        if (cargaPrimeiro) {
            // 14. The full load has ended.
            marcarFontesAtualizadas(d.definicoes, d.catalogo, ids, atualizar, relogio.agora());
        } else {
            // 13. Something is on show; with no catalogue of the sources in place
            // yet, wait for the load until 8 s after the screen appeared (the
            // catalogue may have gone meanwhile, when the program is closing).
            const qint64 passados = relogio.agoraMs() - inicioEcra;
            if (passados < o.janelaSaida.count() && d.catalogo && !d.catalogo->ligado()) {
                auto janela = primeiroDe(
                    fundo, aposDuracao(escalar(std::chrono::milliseconds(o.janelaSaida.count() - passados))));
                co_await Desfecho::aguardar(janela);
            }
            // A load that failed while this screen still shows is a failed start,
            // not a move to the profile picker with nothing loaded.
            if (eu && fundo->feito() && fundo->falha()) {
                std::rethrow_exception(fundo->falha());
            }
            const QPointer<Definicoes> definicoes = d.definicoes;
            const QPointer<ControladorCatalogo> catalogo = d.catalogo;
            auto aoTerminar = [fundo, definicoes, catalogo, ids, atualizar, roteador, &relogio] {
                if (fundo->falha()) {
                    avisarFalhaAposSaida(fundo->falha(), roteador);
                    return;
                }
                try {
                    marcarFontesAtualizadas(definicoes, catalogo, ids, atualizar, relogio.agora());
                } catch (...) {
                    avisarFalhaAposSaida(std::current_exception(), roteador);
                }
            };
            if (fundo->feito()) {
                aoTerminar();
            } else {
                // Kept by the pending load until it ends (at the latest at the 360 s limit).
                QObject::connect(fundo.get(), &Desfecho::terminou, fundo.get(), aoTerminar,
                                 Qt::SingleShotConnection);
            }
        }
        if (eu && roteador) {
            roteador->ir(QStringLiteral("/perfis"));
        }
        co_return true;
    } catch (...) {
        falha = std::current_exception();
    }
    // 15. The failure, as the code view's subtitle.
    if (eu) {
        eu->pararContador();
        eu->definirErroCarga(textoFalhaArranque(falha));
        eu->ultimaFalhaRecusa_ = credenciaisRecusadas(falha);
    }
    co_return false;
}

QCoro::Task<> EstadoEcraLigar::reverListasDaConta(DependenciasLigar d, OpcoesEcraLigar o, QList<Fonte> guardadas) {
    try {
        if (!d.aparelho) {
            co_return;
        }
        auto preparacao = d.aparelho->preparar();
        co_await preparacao;
        if (!d.aparelho || !d.aparelho->idAparelho()) {
            co_return;
        }
        const QString idAparelho = *d.aparelho->idAparelho();
        auto cliente = std::make_shared<ClienteConta>(o.conta);
        auto pedido = cliente->fontesDaConta(idAparelho, std::chrono::milliseconds(std::llround(
                                                                 double(o.limiteListas.count()) * o.escala)));
        const QList<FonteDaConta> listas = co_await pedido;
        if (!d.catalogo) {
            co_return;
        }
        if (listas.isEmpty()) {
            // The catalogue keeps running on the stored lists.
            marcarContaSemListas(*d.catalogo);
            co_return;
        }
        definirListasDoFornecedor(*d.catalogo, idAparelho, listas);
        const QList<Fonte> novas = converterFontesDaConta(listas);
        if (d.fontes) {
            auto gravacao = d.fontes->gravar(novas);
            co_await gravacao;
        }
        if (d.definicoes) {
            for (const FonteDaConta &l : listas) {
                d.definicoes->definirFonteVisivel(l.id, l.ligada);
            }
        }
        if (fontesMudaram(guardadas, novas) && d.catalogo) {
            // Lists added or removed are patched into the catalogue on screen;
            // a list whose server or credentials changed needs a full load.
            const QList<FonteComCliente> registos = fontesComClientes(novas, o.clientes);
            OpcoesCargaCatalogo opcoes = opcoesCargaDoEcra(d.catalogo);
            if (fontesCompativeis(guardadas, novas)) {
                auto decisao = decidirArranque(d.catalogo, registos, d.definicoes, std::move(opcoes));
                co_await decisao;
            } else {
                auto carga = ligarFontes(d.catalogo, registos, d.definicoes, std::move(opcoes));
                co_await carga;
            }
        }
    } catch (...) {
        // Re-reading the account's lists after a start from the stored ones is best effort.
    }
}

} // namespace zuna
