/*
 * Prepares the device key, issues the pairing code with its QR address and countdown, and lets the
 * user leave the provider or the account. iniciar() obtains the key first and then asks for the
 * provider card; gerarCodigo() depends on the key and sairDoFornecedor() on the card. Key and
 * account are read from the device service when needed, while the pairing code, the card and the
 * error texts are held here. Leaving the account takes two stages, first removing the device at
 * the service and then ending the session. The coroutines check their QPointer to the page after a
 * wait before they touch it.
 */
#include "ui/conta/estado_ecra_conta.h"

#include "account/account_api_exception.h"
#include "account/mensagens_falha.h"
#include "account/servico_aparelho.h"
#include "core/relogio.h"
#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "sync/sessao_conta.h"
#include "ui/fornecedor/vista_fornecedor.h"
#include "ui/kit/dependencias_modelo.h"
#include "ui/kit/modais.h"
#include "ui/kit/operacao_em_curso.h"

#include <QUrl>
#include <algorithm>
#include <stdexcept>

namespace zuna {

namespace {
// The result is signed: tique() reads a negative value as an expired code.
std::chrono::milliseconds duracaoAte(const QDateTime &de, const QDateTime &fim) {
    return std::chrono::milliseconds(de.msecsTo(fim));
}
} // namespace

EstadoEcraConta::EstadoEcraConta(QObject *parent)
    : ModeloComEscopo(parent), relogio_(&Relogio::sistema()), cliente_(std::make_shared<ClienteConta>()) {
    temporizador_.setInterval(1000);
    connect(&temporizador_, &QTimer::timeout, this, &EstadoEcraConta::tique);
}

EstadoEcraConta::~EstadoEcraConta() = default;

ServicoAparelho *EstadoEcraConta::aparelho() const { return aparelho_; }

void EstadoEcraConta::tomarServicos(const ServicosApp &s) {
    // The page follows the service: its key, its account.
    const bool outroAparelho =
        trocarDependencia(this, aparelho_, s.aparelho, &ServicoAparelho::mudou, &EstadoEcraConta::mudou);
    sessao_ = s.sessao;
    Q_EMIT dependenciasMudaram();
    // Several getters read straight from the service, so their values can change with it although
    // no other member did.
    if (outroAparelho) {
        Q_EMIT mudou();
    }
}

void EstadoEcraConta::aoMudarMensagens() {
    Q_EMIT mudou();
}

SessaoConta *EstadoEcraConta::sessao() const { return sessao_; }

void EstadoEcraConta::definirLargo(bool largo) {
    trocarEAvisar(this, largo_, largo, &EstadoEcraConta::mudou);
}

void EstadoEcraConta::definirRelogio(const Relogio *relogio) { relogio_ = relogio ? relogio : &Relogio::sistema(); }

void EstadoEcraConta::definirIntervaloContagem(std::chrono::milliseconds intervalo) {
    temporizador_.setInterval(intervalo);
}

// Requests in progress hold their own shared_ptr, so the old client lives until they finish; later
// requests use the new one.
void EstadoEcraConta::definirOpcoesCliente(OpcoesClienteConta opcoes) {
    cliente_ = std::make_shared<ClienteConta>(std::move(opcoes));
}

const AppLocalizations &EstadoEcraConta::textos() const { return localizacoesDe(mensagens()); }

// --- what the page shows ---------------------------------------------------------------

bool EstadoEcraConta::temChaveAparelho() const { return aparelho_ && aparelho_->temChave(); }

// A key that turns up later hides an earlier failure, even though falhaPreparacao_ is still set.
bool EstadoEcraConta::erroPreparacao() const { return !temChaveAparelho() && falhaPreparacao_; }

QString EstadoEcraConta::textoRestante() const { return textos().valeMais(minutosESegundos(restante_)); }

double EstadoEcraConta::progresso() const {
    // Both times are cut to whole seconds: 300000 ms of validity with 90500 ms left gives 90 / 300
    // = 0.3. A validity below one second would divide by zero, so it returns 0.
    const qint64 total = validade_.count() / 1000;
    if (total <= 0) {
        return 0;
    }
    // The clamp covers a clock set back after the code arrived, which would make the time left
    // longer than the validity.
    return std::clamp(double(restante_.count() / 1000) / double(total), 0.0, 1.0);
}

QString EstadoEcraConta::enderecoQr() const {
    if (!chave_) {
        return {};
    }
    // A portal address from which no login link can be built gives an empty string.
    return ligacaoLoginConta(chave_->pairKey, portal_).value_or(QString());
}

QStringList EstadoEcraConta::passos() const {
    // The portal's address as people type it: no scheme, its port and path kept.
    const auto login = ligacaoLoginConta(QString(), portal_);
    // The link is built with an empty pairing key because just its base is wanted; without a link
    // there are no steps to describe.
    if (!login) {
        return {};
    }
    // For a login link on host:8443 under /tv, the cut at the last "/account/login" leaves the
    // base, RemoveScheme turns that into "//host:8443/tv", and mid(2) drops the slashes to give
    // "host:8443/tv".
    const QString site =
        QUrl(login->left(login->lastIndexOf(QStringLiteral("/account/login")))).toString(QUrl::RemoveScheme).mid(2);
    const AppLocalizations &l = textos();
    if (largo_) {
        return {l.noTelemovelLeiaOQrComACamara(), l.ouEmAccountEscrevaOCodigo(site)};
    }
    return {l.abraAccountNoutroAparelho(site), l.escrevaOCodigo()};
}

QString EstadoEcraConta::rotuloGerar() const {
    return chave_ ? textos().gerarOutroCodigo() : textos().gerarCodigoParaOPortal();
}

QVariantMap EstadoEcraConta::cartaoQml() const { return mapaCartaoFornecedor(cartao_); }

QString EstadoEcraConta::rotuloSairFornecedor() const {
    return cartao_ ? textos().sairDe(cartao_->nome) : QString();
}

QString EstadoEcraConta::textoAviso() const { return aviso_ && aviso_->texto ? aviso_->texto(textos()) : QString(); }

bool EstadoEcraConta::temConta() const { return aparelho_ && aparelho_->contaSessao().has_value(); }

QString EstadoEcraConta::erroSaida() const { return erroSaida_ ? erroSaida_(textos()) : QString(); }

QString EstadoEcraConta::notaCodigoAparelho() const {
    if (!aparelho_ || !aparelho_->chaveDoAparelho()) {
        return {};
    }
    return textos().codigoDoAparelho(*aparelho_->chaveDoAparelho());
}

// --- start -------------------------------------------------------------------------------

void EstadoEcraConta::iniciar() { iniciarTarefa(executarInicio(QPointer<EstadoEcraConta>(this))); }

// Safe to repeat as a retry: with a key present the preparation is skipped, and with the card
// already asked for, that part is skipped too.
QCoro::Task<> EstadoEcraConta::executarInicio(QPointer<EstadoEcraConta> eu) {
    if (!eu || !eu->aparelho_) {
        co_return;
    }
    QPointer<ServicoAparelho> servico = eu->aparelho_;
    if (!servico->temChave()) {
        // Cleared before the attempt, so an earlier error disappears while the retry runs.
        eu->falhaPreparacao_ = false;
        Q_EMIT eu->mudou();
        bool falhou = false;
        try {
            auto preparacao = servico->preparar();
            co_await std::move(preparacao);
        } catch (...) {
            falhou = true;
        }
        // Either object may have been destroyed during the wait, and both are used below. The
        // outcome is kept in falhou until this check has passed.
        if (!eu || !servico) {
            co_return;
        }
        eu->falhaPreparacao_ = falhou;
        Q_EMIT eu->mudou();
    }
    if (servico->idAparelho() && !eu->cartaoPedido_) {
        // Asked once per page: a failure leaves the provider section away, also after a retry.
        eu->cartaoPedido_ = true;
        // The local shared_ptr keeps the client alive during the request, even if
        // definirOpcoesCliente() replaces it or the page goes.
        std::shared_ptr<ClienteConta> cliente = eu->cliente_;
        const QString id = *servico->idAparelho();
        // A device without an account asks with an empty string.
        const QString conta = servico->contaSessao().value_or(QString());
        try {
            auto pedido = pedirCartaoFornecedor(*cliente, id, conta);
            std::optional<CartaoFornecedor> cartao = co_await std::move(pedido);
            if (eu) {
                eu->cartao_ = std::move(cartao);
                Q_EMIT eu->mudou();
            }
        } catch (...) {
        }
    }
}

// --- the pairing code ----------------------------------------------------------------------

void EstadoEcraConta::gerarCodigo() {
    // temChaveAparelho() is false without a service. executarCodigo() relies on that, as it calls
    // the service without a check of its own.
    if (aGerar_ || !temChaveAparelho()) {
        return;
    }
    iniciarTarefa(executarCodigo(QPointer<EstadoEcraConta>(this)));
}

QCoro::Task<> EstadoEcraConta::executarCodigo(QPointer<EstadoEcraConta> eu) {
    QPointer<ServicoAparelho> servico = eu->aparelho_;
    eu->aGerar_ = true;
    eu->falhaCodigo_ = false;
    Q_EMIT eu->mudou();
    const OperacaoEmCurso emCurso(eu, &EstadoEcraConta::aGerar_);
    try {
        auto pedido = servico->pedirChaveEmparelhamento();
        ChaveEmparelhamento chave = co_await std::move(pedido);
        if (eu) {
            // The old code and its countdown stay until the new one has arrived, so a failed
            // request leaves them running.
            eu->temporizador_.stop();
            eu->restante_ = duracaoAte(eu->relogio_->agora(), chave.expiraEm);
            // The full length of the progress bar is the time left on arrival, so it starts at 1
            // whatever part of the lifetime the request used up.
            eu->validade_ = eu->restante_;
            eu->chave_ = std::move(chave);
            eu->temporizador_.start();
        }
    } catch (...) {
        if (eu) {
            eu->falhaCodigo_ = true;
        }
    }
}

void EstadoEcraConta::tique() {
    if (!chave_) {
        temporizador_.stop();
        return;
    }
    const auto r = duracaoAte(relogio_->agora(), chave_->expiraEm);
    // Exactly zero still counts as valid; the code goes at the first tick past its end.
    if (r.count() < 0) {
        // Never renewed by itself: the card goes and the row offers a first code again.
        temporizador_.stop();
        chave_.reset();
    } else {
        restante_ = r;
    }
    Q_EMIT mudou();
}

// --- leaving the provider ----------------------------------------------------------------------

void EstadoEcraConta::sairDoFornecedor() {
    // The coroutine reads cartao_ before its first wait, so the card must exist here.
    if (aSairFornecedor_ || !cartao_) {
        return;
    }
    iniciarTarefa(executarSaidaFornecedor(QPointer<EstadoEcraConta>(this)));
}

QCoro::Task<> EstadoEcraConta::executarSaidaFornecedor(QPointer<EstadoEcraConta> eu) {
    // Copied because the card may change while the question is open and is reset before the notice
    // uses the name.
    const QString nome = eu->cartao_->nome;
    QCoro::Task<bool> pergunta = [&] {
        const AppLocalizations &l = eu->textos();
        return pedirConfirmacao(QStringLiteral("logout"), l.sairDe(nome), l.sairDeMensagem(nome), l.sair());
    }();
    const bool sim = co_await std::move(pergunta);
    // Checked again after the question, since page, service or device id may have gone while it
    // was open, and the lines below dereference them.
    if (!sim || !eu || !eu->aparelho_ || !eu->aparelho_->idAparelho()) {
        co_return;
    }
    const QString id = *eu->aparelho_->idAparelho();
    std::shared_ptr<ClienteConta> cliente = eu->cliente_;
    eu->aSairFornecedor_ = true;
    eu->aviso_.reset();
    Q_EMIT eu->mudou();
    const OperacaoEmCurso emCurso(eu, &EstadoEcraConta::aSairFornecedor_);
    // The callback captures nothing, so it does not depend on the page still being there when the
    // client calls it.
    try {
        // "sem_provider" counts as left: either way the account has no provider now.
        auto pedido = cliente->sairDoFornecedor(id, [] { esquecerCartaoFornecedor(); });
        co_await std::move(pedido);
        if (!eu) {
            co_return;
        }
        // Without a card the provider's texts are empty and sairDoFornecedor() does nothing.
        eu->cartao_.reset();
        eu->aviso_ = AvisoPagina{[nome](const AppLocalizations &l) { return l.saiuDeJaPodeSerAdicionadoPorOutro(nome); },
                                 QStringLiteral("ok")};
    } catch (const AccountApiException &) {
        // A refusal by the account service keeps the card, so leaving can be tried again. Other
        // exceptions are not caught here.
        if (eu) {
            eu->aviso_ = AvisoPagina{[](const AppLocalizations &l) { return l.naoFoiPossivelSairDoProvedor(); },
                                     QStringLiteral("erro")};
        }
    }
}

// --- leaving the account ------------------------------------------------------------------------

void EstadoEcraConta::sairDaConta() {
    if (aSairConta_ || !temConta()) {
        return;
    }
    iniciarTarefa(executarSaidaConta(QPointer<EstadoEcraConta>(this)));
}

QCoro::Task<> EstadoEcraConta::executarSaidaConta(QPointer<EstadoEcraConta> eu) {
    QCoro::Task<bool> pergunta = [&] {
        const AppLocalizations &l = eu->textos();
        return pedirConfirmacao(QStringLiteral("logout"), l.sairDestaConta(), l.esteAparelhoDeixaAContaEFicaSem(),
                                l.sair());
    }();
    const bool sim = co_await std::move(pergunta);
    if (!sim || !eu) {
        co_return;
    }
    QPointer<ServicoAparelho> servico = eu->aparelho_;
    // Taken before the removal starts, so the second stage can reach the session without going
    // through the page.
    QPointer<SessaoConta> sessao = eu->sessao_;
    eu->aSairConta_ = true;
    eu->erroSaida_ = nullptr;
    Q_EMIT eu->mudou();
    const OperacaoEmCurso emCurso(eu, &EstadoEcraConta::aSairConta_);
    // Records that the first stage succeeded. The sign-out has its own try below, so its failure
    // is not mistaken for a refused removal.
    bool removido = false;
    try {
        // The missing service ends in the general catch below and shows the same text as a device
        // that cannot be identified.
        if (!servico) {
            throw std::logic_error("sem serviço do aparelho");
        }
        auto remocao = servico->removerEsteAparelho();
        co_await std::move(remocao);
        removido = true;
    } catch (const AccountApiException &e) {
        if (eu) {
            // This refusal is shown in the service's own wording; the others share one general
            // text.
            if (e.eCodigo("cannot_remove_last_device")) {
                eu->erroSaida_ = [e](const AppLocalizations &l) { return descreverErroConta(l, e); };
            } else {
                eu->erroSaida_ = [](const AppLocalizations &l) { return l.naoFoiPossivelTerminarSessao(); };
            }
        }
    } catch (...) {
        // This device has no key: it cannot prove anything to the account service.
        if (eu) {
            eu->erroSaida_ = [](const AppLocalizations &l) { return l.naoFoiPossivelIdentificarEsteAparelho(); };
        }
    }
    // Tests removido and not eu: once the service has removed the device, the session must still
    // end even if the page has gone.
    if (removido) {
        // The sign-out ends on the linking screen, which takes this page away.
        try {
            // A missing session is reported like a failed sign-out.
            if (!sessao) {
                throw std::logic_error("sem sessão");
            }
            auto saida = sessao->sairDaConta();
            co_await std::move(saida);
        } catch (...) {
            // By now the sign-out may have taken the page away, and then there is nowhere to show
            // the error.
            if (eu) {
                eu->erroSaida_ = [](const AppLocalizations &l) { return l.naoFoiPossivelTerminarSessao(); };
            }
        }
    }
}

} // namespace zuna
