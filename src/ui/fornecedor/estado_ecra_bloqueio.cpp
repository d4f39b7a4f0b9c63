/*
 * Runs the lock screen from the lock record that the catalogue's connection holds. iniciar follows
 * the catalogue and starts three things: the request for the reseller's card, the request for a
 * pair key and the timed re-check of expired lists. Each request runs in a static coroutine that
 * holds the page through a QPointer and tests it again after waiting, because the page may go away
 * meanwhile. A known card ends the renewal of pair keys. Once the lock is gone, aoMudar cancels
 * the timers and moves to the linking screen, a single time.
 */
#include "ui/fornecedor/estado_ecra_bloqueio.h"

#include "account/account_api_exception.h"
#include "l10n/localizacoes_qml.h"
#include "account/cliente_conta.h"
#include "account/servico_aparelho.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/estado_ligacao.h"
#include "core/definicoes.h"
#include "core/relogio.h"
#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "sources/conta/repositorio_fontes.h"
#include "ui/fornecedor/vista_fornecedor.h"
#include "ui/kit/dependencias_modelo.h"
#include "ui/kit/mensagem_erro.h"
#include "ui/navegacao/roteador.h"

#include <algorithm>

namespace zuna {

namespace {
// The account's lists handed back by a re-check, stored while the screen lives.
QCoro::Task<> guardarListas(QPointer<EstadoEcraBloqueio> ecra, QList<FonteDaConta> listas) {
    // The re-check can outlive the screen; its lists are then dropped and not stored.
    if (!ecra) {
        co_return;
    }
    auto gravacao = ecra->guardarListasDaConta(std::move(listas));
    co_await gravacao;
}
} // namespace

QString subtituloBloqueio(const EstadoBloqueio &bloqueio, const AppLocalizations &l) {
    QStringList nomes;
    for (const QString &n : bloqueio.listas) {
        nomes << QStringLiteral("«") + n + QStringLiteral("»");
    }
    QString listas;
    if (nomes.isEmpty()) {
        listas = l.aSuaLista();
    } else if (nomes.size() == 1) {
        listas = nomes.first();
    } else {
        // Names A, B and C give "«A», «B»", then conjuncaoE(), then "«C»". No spaces are added
        // around the conjunction, so the message has to bring its own.
        listas = QStringList(nomes.mid(0, nomes.size() - 1)).join(QStringLiteral(", ")) + l.conjuncaoE() +
                 nomes.last();
    }
    if (!bloqueio.expiraEm) {
        return nomes.size() <= 1 ? l.fonteTerminou(listas) : l.nomesTerminaram(listas);
    }
    // The date is the latest of several lists: it would be wrong for the others.
    return nomes.size() <= 1 ? l.fonteTerminouA(listas, bloqueio.expiraEm->toLocalTime())
                             : l.asSuasListasTerminaram();
}

QStringList partesTituloMarcado(const QString &texto) {
    // "a *b* c" gives "a ", "b" and " c", with the marked part in the middle. A single asterisk
    // gives two pieces, so the text comes back whole, asterisk included.
    const QStringList partes = texto.split(QLatin1Char('*'));
    return partes.size() == 3 ? partes : QStringList{texto};
}

EstadoEcraBloqueio::EstadoEcraBloqueio(QObject *parent) : ModeloComEscopo(parent) {}

EstadoEcraBloqueio::~EstadoEcraBloqueio() {
    disconnect(ligacaoCatalogo_);
}

void EstadoEcraBloqueio::tomarServicos(const ServicosApp &servicos) {
    if (servicos.catalogo != catalogo_) {
        disconnect(ligacaoCatalogo_);
        catalogo_ = servicos.catalogo;
        // Before iniciar only the pointer is taken; iniciar makes the connection itself, so
        // connecting here as well would run aoMudar twice for each change.
        if (iniciado_ && catalogo_) {
            ligacaoCatalogo_ = connect(catalogo_, &ControladorCatalogo::mudou, this, &EstadoEcraBloqueio::aoMudar);
        }
    }
    aparelho_ = servicos.aparelho;
    fontes_ = servicos.fontes;
    definicoes_ = servicos.definicoes;
    roteador_ = servicos.roteador;
    Q_EMIT dependenciasMudaram();
    Q_EMIT mudou();
}

void EstadoEcraBloqueio::aoMudarMensagens() {
    Q_EMIT dependenciasMudaram();
    Q_EMIT mudou();
}

void EstadoEcraBloqueio::definirCompacto(bool compacto) {
    trocarEAvisar(this, compacto_, compacto, &EstadoEcraBloqueio::mudou);
}

void EstadoEcraBloqueio::definirCliente(std::unique_ptr<ClienteConta> cliente) {
    cliente_ = std::move(cliente);
}

ClienteConta &EstadoEcraBloqueio::cliente() {
    if (!cliente_) {
        // Made on first use and held by a shared_ptr, so a running request can keep its own
        // reference after the page is destroyed.
        cliente_ = std::make_shared<ClienteConta>();
    }
    return *cliente_;
}

const AppLocalizations *EstadoEcraBloqueio::textos() const {
    return &localizacoesDe(mensagens());
}

void EstadoEcraBloqueio::definirRelogio(const Relogio *relogio) {
    relogio_ = relogio;
    // The timers get the same clock as agoraMs(), so a pair key's remaining time and the deadline
    // computed from it agree.
    agenda_.definirRelogio(relogio);
}

qint64 EstadoEcraBloqueio::agoraMs() const {
    return (relogio_ ? *relogio_ : Relogio::sistema()).agoraMs();
}

std::optional<EstadoBloqueio> EstadoEcraBloqueio::bloqueio() const {
    if (!catalogo_) {
        return std::nullopt;
    }
    const EstadoLigacao *ligacao = catalogo_->ligacao();
    return ligacao ? ligacao->bloqueio() : std::nullopt;
}

void EstadoEcraBloqueio::iniciar() {
    if (iniciado_) {
        return;
    }
    // Must be set before aoMudar below, which does nothing on a page that has not started.
    iniciado_ = true;
    if (catalogo_) {
        ligacaoCatalogo_ = connect(catalogo_, &ControladorCatalogo::mudou, this, &EstadoEcraBloqueio::aoMudar);
    }
    // The lock may already be gone by now. aoMudar then leaves the screen, pedirCodigo stops at
    // saiu_ and agendarVerificacao finds no record to arm a timer for.
    aoMudar();
    iniciarTarefa(atualizarCartao());
    iniciarTarefa(pedirCodigo());
    agendarVerificacao();
}

void EstadoEcraBloqueio::aoMudar() {
    if (!iniciado_ || saiu_) {
        return;
    }
    if (!bloqueado()) {
        // Set before the router is called, so further catalogue changes cannot navigate a second
        // time.
        saiu_ = true;
        agenda_.cancelarTodos();
        if (roteador_) {
            roteador_->ir(QStringLiteral("/ligar"));
        }
        return;
    }
    Q_EMIT mudou();
}

void EstadoEcraBloqueio::agendarVerificacao() {
    const auto b = bloqueio();
    if (!b) {
        return;
    }
    agenda_.cancelar(prazoVerificacao);
    // Only an expired subscription is re-checked on a timer; for other reasons the earlier
    // deadline stays cancelled.
    if (b->motivo == MotivoBloqueio::subscricaoExpirada) {
        agenda_.marcar(prazoVerificacao, tempos_.verificacao.count(), [this] { verificarEmFundo(true); }, true);
    }
}

void EstadoEcraBloqueio::agendarCodigo(qint64 ms) {
    // The conditions are tested again when the deadline fires, in executarCodigo, so a card or an
    // unlock in the meantime ends the renewal there.
    agenda_.marcar(prazoCodigo, ms, [this] { iniciarTarefa(pedirCodigo()); });
}

void EstadoEcraBloqueio::verificarEmFundo(bool silencioso) {
    // A failure of the check goes to the error log; the screen goes on.
    iniciarTarefa(verificar(silencioso));
}

QCoro::Task<> EstadoEcraBloqueio::verificar(bool silencioso) {
    // The work runs in a static function with a QPointer passed by value, so nothing after a
    // suspension reaches through a this that may be gone.
    auto tarefa = executarVerificacao(QPointer<EstadoEcraBloqueio>(this), silencioso);
    co_await tarefa;
}

QCoro::Task<> EstadoEcraBloqueio::executarVerificacao(QPointer<EstadoEcraBloqueio> eu, bool silencioso) {
    // aVerificar_ is set only by a check that is not silent. While one runs, both the button and
    // the timer's checks return here; a silent check does not hold back the button.
    if (!eu || !eu->catalogo_ || eu->aVerificar_) {
        co_return;
    }
    const auto b = eu->bloqueio();
    if (!b) {
        co_return;
    }
    if (!silencioso) {
        eu->aVerificar_ = true;
        Q_EMIT eu->mudou();
    }
    // Kept and thrown again at the end, so the button's busy state is cleared on failure too.
    std::exception_ptr erro;
    try {
        if (b->motivo == MotivoBloqueio::subscricaoExpirada) {
            eu->cliente();
            // The lambda below owns a reference to the client, which stays alive for the fetch
            // even if the page goes.
            const std::shared_ptr<ClienteConta> cliente = eu->cliente_;
            OpcoesReverificacao opcoes;
            opcoes.obterFontesDaConta = [cliente](QString id) { return obterFontesDaConta(*cliente, std::move(id)); };
            const std::optional<QString> id = eu->aparelho_ ? eu->aparelho_->idAparelho() : std::nullopt;
            auto reverificacao = reverificarExpiradas(
                eu->catalogo_, [eu](QList<FonteDaConta> listas) { return guardarListas(eu, std::move(listas)); }, id,
                std::move(opcoes));
            co_await reverificacao;
        }
    } catch (...) {
        erro = std::current_exception();
    }
    if (!silencioso && eu) {
        eu->aVerificar_ = false;
        Q_EMIT eu->mudou();
    }
    if (erro) {
        std::rethrow_exception(erro);
    }
}

QCoro::Task<> EstadoEcraBloqueio::guardarListasDaConta(QList<FonteDaConta> listas) {
    // Both services may be destroyed while the save is awaited, so they are watched from local
    // pointers and the page's members are not read again.
    QPointer<RepositorioFontes> fontes(fontes_);
    QPointer<Definicoes> definicoes(definicoes_);
    QList<Fonte> novas;
    for (const FonteDaConta &l : std::as_const(listas)) {
        novas.push_back(Fonte{l.id, l.nome, l.servidor, l.utilizador, l.password, l.m3uUrl, false});
    }
    // The sources are saved before their switches are applied; if saving throws, no visibility
    // changes.
    if (fontes) {
        auto gravacao = fontes->gravar(novas);
        co_await gravacao;
    }
    if (definicoes) {
        for (const FonteDaConta &l : std::as_const(listas)) {
            definicoes->definirFonteVisivel(l.id, l.ligada);
        }
    }
}

QCoro::Task<> EstadoEcraBloqueio::atualizarCartao() {
    auto tarefa = executarCartao(QPointer<EstadoEcraBloqueio>(this));
    co_await tarefa;
}

QCoro::Task<> EstadoEcraBloqueio::executarCartao(QPointer<EstadoEcraBloqueio> eu) {
    if (!eu || !eu->catalogo_ || !eu->aparelho_) {
        co_return;
    }
    QPointer<ServicoAparelho> aparelho(eu->aparelho_);
    try {
        if (!aparelho->temChave()) {
            auto preparacao = aparelho->preparar();
            co_await preparacao;
        }
        // Preparing can take time and can end without an id, so the page, the service and the id
        // are all tested again before the request.
        if (!eu || !aparelho || !aparelho->idAparelho()) {
            co_return;
        }
        eu->cliente();
        const std::shared_ptr<ClienteConta> cliente = eu->cliente_;
        // Always asked (it also refreshes the 30-minute cache the notices read).
        auto pedido = pedirCartaoFornecedor(*cliente, *aparelho->idAparelho(),
                                            aparelho->contaSessao().value_or(QString()));
        const std::optional<CartaoFornecedor> cartao = co_await pedido;
        if (!eu) {
            co_return;
        }
        // An empty answer replaces an earlier card as well; only a failed request leaves the old
        // one in place.
        eu->cartao_ = cartao;
        if (cartao) {
            // No further pair key once the reseller can be reached.
            eu->agenda_.cancelar(prazoCodigo);
        }
        Q_EMIT eu->mudou();
    } catch (...) {
        // The screen keeps what it had.
    }
}

QCoro::Task<> EstadoEcraBloqueio::pedirCodigo() {
    auto tarefa = executarCodigo(QPointer<EstadoEcraBloqueio>(this));
    co_await tarefa;
}

QCoro::Task<> EstadoEcraBloqueio::executarCodigo(QPointer<EstadoEcraBloqueio> eu) {
    if (!eu || !eu->catalogo_ || !eu->aparelho_ || eu->saiu_) {
        co_return;
    }
    const auto b = eu->bloqueio();
    // A key is wanted only for an expired subscription and while no card is known. Returning here
    // schedules nothing, which is what ends the renewal chain.
    if (!b || b->motivo != MotivoBloqueio::subscricaoExpirada || eu->cartao_) {
        co_return;
    }
    QPointer<ServicoAparelho> aparelho(eu->aparelho_);
    std::exception_ptr falha;
    try {
        if (!aparelho->temChave()) {
            auto preparacao = aparelho->preparar();
            co_await preparacao;
        }
        if (!eu || !aparelho) {
            co_return;
        }
        auto pedido = aparelho->pedirChaveEmparelhamento(90, true);
        const ChaveEmparelhamento chave = co_await pedido;
        if (!eu) {
            co_return;
        }
        eu->chave_ = chave;
        Q_EMIT eu->mudou();
        const qint64 restante = chave.expiraEm.toMSecsSinceEpoch() - eu->agoraMs();
        // With the default limit of 60 000 ms, a key with 90 s left is renewed after 60 s and one
        // with 25 s left after 25 s. One already expired gives 0 and is asked for again at once.
        const qint64 espera = std::clamp<qint64>(restante, 0, eu->tempos_.codigoMaximo.count());
        // A card that arrived during the request has already cancelled this deadline and it is
        // armed again here; the next run then stops at the cartao_ test.
        eu->agendarCodigo(espera);
    } catch (...) {
        falha = std::current_exception();
    }
    if (!falha || !eu) {
        co_return;
    }
    // A build without an account service never gets a code: say so, and ask no more.
    bool naoConfigurado = false;
    try {
        // Thrown again only to find its type; any other exception counts as a passing failure and
        // leads to the retry below.
        std::rethrow_exception(falha);
    } catch (const AccountApiException &e) {
        naoConfigurado = e.naoConfiguradoNesteBuild();
    } catch (...) {
    }
    if (naoConfigurado) {
        eu->falhaCodigo_ = falha;
        Q_EMIT eu->mudou();
        co_return;
    }
    // After a passing failure a key that is still valid stays on show; only an expired one is
    // removed. Either way the next try comes after codigoAposFalha, 10 s by default.
    if (eu->chave_ && eu->chave_->expiraEm.toMSecsSinceEpoch() < eu->agoraMs()) {
        eu->chave_.reset();
        Q_EMIT eu->mudou();
    }
    eu->agendarCodigo(eu->tempos_.codigoAposFalha.count());
}

bool EstadoEcraBloqueio::abrirPortal() {
    if (chave_) {
        const auto url = ligacaoLoginConta(chave_->pairKey);
        return url && VistaFornecedor::abrirPortal(QUrl(*url));
    }
    const auto comCodigo = ligacaoLoginConta(QString());
    if (!comCodigo) {
        return false;
    }
    QUrl pagina(*comCodigo);
    // Without a key the login address still carries a query for the code, so the query is removed
    // to open the plain page.
    pagina.setQuery(QString());
    return VistaFornecedor::abrirPortal(pagina);
}

QString EstadoEcraBloqueio::estadoTexto() const {
    return NucleoLocalizacoes::emMaiusculas(textos()->subscricaoExpirada());
}

QStringList EstadoEcraBloqueio::tituloPartes() const {
    return partesTituloMarcado(textos()->oSeuServicoEstaParado());
}

QString EstadoEcraBloqueio::tituloRico() const {
    const QStringList partes = tituloPartes();
    if (partes.size() != 3) {
        return partes.value(0).toHtmlEscaped();
    }
    // Each piece is escaped on its own, so special characters in the message show as text while
    // the font tag around the middle piece still works.
    return partes[0].toHtmlEscaped() + QStringLiteral("<font color=\"#22D3EE\">") + partes[1].toHtmlEscaped() +
           QStringLiteral("</font>") + partes[2].toHtmlEscaped();
}

QString EstadoEcraBloqueio::subtitulo() const {
    const auto b = bloqueio();
    return b ? subtituloBloqueio(*b, *textos()) : QString();
}

QString EstadoEcraBloqueio::explicacao() const {
    return textos()->faleComOSeuProvedorParaVoltarAVer();
}

QString EstadoEcraBloqueio::rodape() const {
    return textos()->aAppVoltaAEntrarSozinhaAssimQueO();
}

QString EstadoEcraBloqueio::rotuloVerificar() const {
    return aVerificar_ ? textos()->aVerificar() : textos()->verificarDeNovo();
}

QVariantMap EstadoEcraBloqueio::cartaoQml() const {
    return mapaCartaoFornecedor(cartao_);
}

QString EstadoEcraBloqueio::tituloPortal() const {
    return NucleoLocalizacoes::emMaiusculas(textos()->entrarNoPortal());
}

QString EstadoEcraBloqueio::explicacaoPortal() const {
    return compacto_ ? textos()->abraOPortalNesteAparelhoSemPassword() : textos()->paraEntrarNoPortalAPartirDeste();
}

QString EstadoEcraBloqueio::codigo() const {
    // A held key wins over a stored failure. Passing failures do not set falhaCodigo_, so between
    // retries without a key the text stays at aGerar().
    if (chave_) {
        return chave_->pairKey;
    }
    return falhaCodigo_ ? mensagemErro(*textos(), falhaCodigo_) : textos()->aGerar();
}

} // namespace zuna
