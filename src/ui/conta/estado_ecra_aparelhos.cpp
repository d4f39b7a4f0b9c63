/*
 * Runs the device list and the linking of another device as a small state machine: plain members
 * hold the state, and the getters turn it into localized text whenever the view reads them. Work
 * that needs the device service runs in static coroutines that hold the page through a QPointer,
 * because the page may be destroyed while they wait. A full code leads to a preview, which fills
 * previsao_ and codigo_ and starts the countdown; confirmar needs that codigo_. When the
 * reservation runs out, the tick drops both and returns to the code step. A successful link or
 * removal reloads the list.
 */
#include "ui/conta/estado_ecra_aparelhos.h"

#include "account/account_api_exception.h"
#include "account/mensagens_falha.h"
#include "account/servico_aparelho.h"
#include "core/relogio.h"
#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "ui/fornecedor/vista_fornecedor.h"
#include "ui/kit/dependencias_modelo.h"
#include "ui/kit/modais.h"
#include "ui/kit/operacao_em_curso.h"

#include <stdexcept>

namespace zuna {

namespace {

// The exception is copied into the function, so the message is worded when it is read and follows
// a later change of language.
TextoLocalizado textoDaFalha(const AccountApiException &e) {
    return [e](const AppLocalizations &l) { return descreverErroConta(l, e); };
}

// Signed on purpose: an end 90 s ahead gives 90000 ms, one that passed 1 ms ago gives -1, and
// tique() takes a negative value as expiry.
std::chrono::milliseconds ate(const QDateTime &de, const QDateTime &fim) {
    return std::chrono::milliseconds(de.msecsTo(fim));
}

} // namespace

EstadoEcraAparelhos::EstadoEcraAparelhos(QObject *parent)
    : ModeloComEscopo(parent), relogio_(&Relogio::sistema()) {
    temporizador_.setInterval(1000);
    connect(&temporizador_, &QTimer::timeout, this, &EstadoEcraAparelhos::tique);
}

EstadoEcraAparelhos::~EstadoEcraAparelhos() = default;

ServicoAparelho *EstadoEcraAparelhos::aparelho() const { return aparelho_; }

void EstadoEcraAparelhos::tomarServicos(const ServicosApp &s) {
    aparelho_ = s.aparelho;
    Q_EMIT dependenciasMudaram();
}

// Texts are kept as functions or built in the getters, so this signal is enough to show the page
// in the new language.
void EstadoEcraAparelhos::aoMudarMensagens() {
    Q_EMIT mudou();
}

// Null restores the system clock. The pointer is not owned, so the clock must outlive its use
// here.
void EstadoEcraAparelhos::definirRelogio(const Relogio *relogio) {
    relogio_ = relogio ? relogio : &Relogio::sistema();
}

// Changes how often the countdown refreshes, not how long it lasts, since every tick measures the
// time left from the clock.
void EstadoEcraAparelhos::definirIntervaloContagem(std::chrono::milliseconds intervalo) {
    temporizador_.setInterval(intervalo);
}

const AppLocalizations &EstadoEcraAparelhos::textos() const { return localizacoesDe(mensagens()); }

QDateTime EstadoEcraAparelhos::agora() const { return relogio_->agora(); }

// --- what the steps show ---------------------------------------------------------------

EstadoEcraAparelhos::Lista EstadoEcraAparelhos::lista() const {
    // Loading shows while no list is held. A reload over an existing list keeps its rows on
    // screen, and aCarregar_ starts as true, so the page opens in this state before iniciar()
    // runs.
    if (aCarregar_ && !dispositivos_) {
        return ListaACarregar;
    }
    // A failed load wins over a list still held from before.
    if (erroCarga_) {
        return ListaErro;
    }
    // Reaching this point without a list means that the load succeeded and the service answered
    // with no value, which stands for having no account.
    return dispositivos_ ? ListaAparelhos : ListaSemConta;
}

QString EstadoEcraAparelhos::subtitulo() const {
    if (!dispositivos_) {
        return {};
    }
    return textos().deAMesmaContaAsMesmasListasEPerfis(dispositivos_->dispositivos.size(), dispositivos_->limite);
}

QString EstadoEcraAparelhos::textoAviso() const {
    return aviso_ && aviso_->texto ? aviso_->texto(textos()) : QString();
}

QVariantList EstadoEcraAparelhos::linhas() const {
    QVariantList r;
    if (!dispositivos_) {
        return r;
    }
    const AppLocalizations &l = textos();
    // Read once, so that the last-seen texts of all rows are measured from the same moment.
    const QDateTime instante = agora();
    for (const Dispositivo &d : dispositivos_->dispositivos) {
        r.append(QVariantMap{
            {QStringLiteral("chave"), d.deviceKey},
            {QStringLiteral("nome"), nomeDispositivo(l, d)},
            {QStringLiteral("detalhe"), d.deviceKey + QStringLiteral(" · ") + textoVistoHa(l, d.vistoEm, instante)},
            {QStringLiteral("icone"), iconeClasseAparelho(d.classe)},
            {QStringLiteral("este"), d.este},
            {QStringLiteral("aRemover"), aRemover_ && *aRemover_ == d.deviceKey},
        });
    }
    return r;
}

// Without a list nothing can be added. With a limit of 5, four devices leave room and five do not.
bool EstadoEcraAparelhos::podeAdicionar() const {
    return dispositivos_ && dispositivos_->dispositivos.size() < dispositivos_->limite;
}

QString EstadoEcraAparelhos::avisoLimite() const {
    // The list is tested first because podeAdicionar() is also false when nothing is loaded, and
    // the text below reads dispositivos_.
    if (!dispositivos_ || podeAdicionar()) {
        return {};
    }
    return textos().estaContaJaTemDeAparelhosRemovaUm(dispositivos_->dispositivos.size(), dispositivos_->limite);
}

// removerDispositivo() refuses this device, so the hint needs at least a second entry.
bool EstadoEcraAparelhos::dicaRemover() const { return dispositivos_ && dispositivos_->dispositivos.size() >= 2; }

QString EstadoEcraAparelhos::erroCodigo() const { return erroCodigo_ ? erroCodigo_(textos()) : QString(); }

QVariantMap EstadoEcraAparelhos::novo() const {
    if (!previsao_) {
        return {};
    }
    const AppLocalizations &l = textos();
    const Dispositivo &d = previsao_->novo;
    // A missing platform and an empty one are treated alike: the line then shows the code alone.
    const QString plataforma = d.plataforma.value_or(QString());
    return {{QStringLiteral("nome"), nomeDispositivo(l, d)},
            {QStringLiteral("linha"), plataforma.isEmpty() ? l.codigoDoAparelho(d.deviceKey)
                                                           : l.codigoDoAparelhoDetalhe(d.deviceKey, plataforma)},
            {QStringLiteral("icone"), iconeClasseAparelho(d.classe)}};
}

bool EstadoEcraAparelhos::moverContaVazia() const {
    return previsao_ && previsao_->situacao == SituacaoLigacao::moverDeContaVazia;
}

QString EstadoEcraAparelhos::erroConfirmacao() const {
    return erroConfirmacao_ ? erroConfirmacao_(textos()) : QString();
}

QString EstadoEcraAparelhos::textoRestante() const {
    return textos().reservadoParaSiDurante(minutosESegundos(restante_));
}

// --- the list ------------------------------------------------------------------------

void EstadoEcraAparelhos::recarregar() { iniciarTarefa(executarRecarga(QPointer<EstadoEcraAparelhos>(this))); }

// Replaces dispositivos_ on success only. After a failure the old devices are still held, while
// lista() reports the error.
QCoro::Task<> EstadoEcraAparelhos::executarRecarga(QPointer<EstadoEcraAparelhos> eu) {
    if (!eu) {
        co_return;
    }
    QPointer<ServicoAparelho> servico = eu->aparelho_;
    eu->aCarregar_ = true;
    eu->erroCarga_ = false;
    Q_EMIT eu->mudou();
    // Ties the busy flag to this scope, so it ends on the failure path as well.
    const OperacaoEmCurso emCurso(eu, &EstadoEcraAparelhos::aCarregar_);
    try {
        // Thrown inside the try, so a missing service ends as a failed load like the rest.
        if (!servico) {
            throw std::logic_error("sem serviço do aparelho");
        }
        auto carga = servico->carregarDispositivos();
        std::optional<DispositivosConta> resultado = co_await std::move(carga);
        // The page may have gone during the wait; the QPointer is then null and the result is
        // dropped.
        if (eu) {
            eu->dispositivos_ = std::move(resultado);
        }
    } catch (...) {
        if (eu) {
            eu->erroCarga_ = true;
        }
    }
}

void EstadoEcraAparelhos::removerDispositivo(int indice) {
    // The index is a position in dispositivos_, which linhas() shows in the same order. One left
    // over from a longer list is ignored.
    if (!dispositivos_ || indice < 0 || indice >= dispositivos_->dispositivos.size()) {
        return;
    }
    // Copied, because a reload can replace dispositivos_ while the question is open.
    const Dispositivo d = dispositivos_->dispositivos[indice];
    if (d.este || (aRemover_ && *aRemover_ == d.deviceKey)) {
        return;
    }
    iniciarTarefa(executarRemocao(QPointer<EstadoEcraAparelhos>(this), d));
}

QCoro::Task<> EstadoEcraAparelhos::executarRemocao(QPointer<EstadoEcraAparelhos> eu, Dispositivo dispositivo) {
    QString nome;
    // The lambda confines the reference to the texts to the building of the question, so the
    // coroutine does not hold it across the wait.
    QCoro::Task<bool> pergunta = [&] {
        const AppLocalizations &l = eu->textos();
        nome = nomeDispositivo(l, dispositivo);
        return confirmarEliminacao(l.removerEsteAparelho(), l.perdeOAcessoAsListasEAosPerfis(nome), l.remover());
    }();
    const bool sim = co_await std::move(pergunta);
    if (!sim || !eu) {
        co_return;
    }
    // Taken after the answer, so a service replaced while the question was open is not used.
    QPointer<ServicoAparelho> servico = eu->aparelho_;
    eu->aRemover_ = dispositivo.deviceKey;
    Q_EMIT eu->mudou();
    const OperacaoEmCurso emCurso(eu, &EstadoEcraAparelhos::aRemover_);
    bool removido = false;
    try {
        // This is not an AccountApiException, so it passes the catch below and leaves the
        // coroutine without a notice on the page.
        if (!servico) {
            throw std::logic_error("sem serviço do aparelho");
        }
        auto remocao = servico->removerDispositivo(dispositivo.deviceKey);
        co_await std::move(remocao);
        removido = true;
    } catch (const AccountApiException &e) {
        if (eu) {
            eu->aviso_ = AvisoPagina{textoDaFalha(e), QStringLiteral("erro")};
        }
    }
    // The reload is awaited with emCurso still in scope, so aRemover_ goes on marking the row
    // until the new list has arrived or failed.
    if (removido && eu) {
        eu->aviso_ = AvisoPagina{[dispositivo](const AppLocalizations &l) {
                                     return l.removido(nomeDispositivo(l, dispositivo));
                                 },
                                 QStringLiteral("ok")};
        Q_EMIT eu->mudou();
        auto recarga = executarRecarga(eu);
        co_await std::move(recarga);
    }
}

// --- linking -----------------------------------------------------------------------------

void EstadoEcraAparelhos::definirCampo(const QString &texto) {
    campo_ = texto;
    Q_EMIT campoDefinido(texto);
}

void EstadoEcraAparelhos::comecarLigacao() {
    fase_ = CodigoFase;
    erroCodigo_ = nullptr;
    aviso_.reset();
    definirCampo(QString());
    Q_EMIT mudou();
}

void EstadoEcraAparelhos::aoMudarCodigo(const QString &texto) {
    QString limpo;
    for (const QChar c : texto) {
        // Compares with the ASCII digits, since QChar::isDigit() would also let through digits of
        // other scripts.
        if (c >= u'0' && c <= u'9') {
            limpo.append(c);
        }
    }
    limpo.truncate(6);
    // "12 34-567" becomes "123456" and is written back to the field. Input that is already clean
    // is just stored, which leaves the caret where the user has it.
    if (limpo != texto) {
        definirCampo(limpo);
    } else {
        campo_ = limpo;
    }
    erroCodigo_ = nullptr;
    Q_EMIT mudou();
    // A seventh typed digit is cut off above, so it asks again for the same six.
    if (limpo.size() == 6) {
        previsualizar(limpo);
    }
}

void EstadoEcraAparelhos::previsualizar(const QString &codigo) {
    // A request made while a preview is running is dropped, not queued.
    if (aPrever_) {
        return;
    }
    iniciarTarefa(executarPrevisao(QPointer<EstadoEcraAparelhos>(this), codigo));
}

// The code is taken by value because the coroutine outlives its caller. eu is used unchecked up to
// the first wait: a QCoro task starts at once, with the page still alive.
QCoro::Task<> EstadoEcraAparelhos::executarPrevisao(QPointer<EstadoEcraAparelhos> eu, QString codigo) {
    QPointer<ServicoAparelho> servico = eu->aparelho_;
    eu->aPrever_ = true;
    eu->erroCodigo_ = nullptr;
    Q_EMIT eu->mudou();
    const OperacaoEmCurso emCurso(eu, &EstadoEcraAparelhos::aPrever_);
    try {
        if (!servico) {
            throw std::logic_error("sem serviço do aparelho");
        }
        auto pedido = servico->previsualizarLigacao(codigo);
        PreVisualizacaoLigacao previsao = co_await std::move(pedido);
        if (!eu) {
            co_return;
        }
        // Nothing is left to confirm, so the page returns to the list without setting previsao_ or
        // codigo_ and without a countdown.
        if (previsao.situacao == SituacaoLigacao::jaLigado) {
            eu->fase_ = ListaFase;
            eu->definirCampo(QString());
            eu->aviso_ = AvisoPagina{[novo = previsao.novo](const AppLocalizations &l) {
                                         return l.jaEstaNestaConta(nomeDispositivo(l, novo));
                                     },
                                     QStringLiteral("info")};
        } else {
            // Copied before previsao is moved away on the next line.
            const QDateTime fim = previsao.reservadoAte;
            eu->previsao_ = std::move(previsao);
            // confirmar() sends this previewed code, not whatever the field holds by then.
            eu->codigo_ = codigo;
            eu->fase_ = ConfirmarFase;
            eu->iniciarContagem(fim);
        }
    } catch (const AccountApiException &e) {
        if (!eu) {
            co_return;
        }
        eu->erroCodigo_ = textoDaFalha(e);
        // These two refusals empty the field for another code; after other refusals the digits
        // stay.
        if (e.eCodigo("invalid_credentials") || e.eCodigo("same_device")) {
            eu->definirCampo(QString());
        }
    }
}

void EstadoEcraAparelhos::iniciarContagem(const QDateTime &fim) {
    temporizador_.stop();
    fimReserva_ = fim;
    // Set here because the first tick comes a full interval later; until then the step would show
    // an old value.
    restante_ = ate(agora(), fim);
    temporizador_.start();
}

void EstadoEcraAparelhos::tique() {
    const auto r = ate(agora(), fimReserva_);
    // Zero still counts as valid. With 400 ms left, a tick one second later reads -600 and ends
    // the reservation.
    if (r.count() < 0) {
        temporizador_.stop();
        fase_ = CodigoFase;
        previsao_.reset();
        codigo_.reset();
        erroCodigo_ = [](const AppLocalizations &l) { return l.oTempoAcabouEscrevaOCodigoQue(); };
        definirCampo(QString());
    } else {
        restante_ = r;
    }
    Q_EMIT mudou();
}

void EstadoEcraAparelhos::confirmar() {
    if (aConfirmar_ || !codigo_) {
        return;
    }
    // Passes a copy, since a tick may reset codigo_ while the request is running.
    iniciarTarefa(executarConfirmacao(QPointer<EstadoEcraAparelhos>(this), *codigo_));
}

QCoro::Task<> EstadoEcraAparelhos::executarConfirmacao(QPointer<EstadoEcraAparelhos> eu, QString codigo) {
    QPointer<ServicoAparelho> servico = eu->aparelho_;
    eu->aConfirmar_ = true;
    eu->erroConfirmacao_ = nullptr;
    Q_EMIT eu->mudou();
    const OperacaoEmCurso emCurso(eu, &EstadoEcraAparelhos::aConfirmar_);
    try {
        if (!servico) {
            throw std::logic_error("sem serviço do aparelho");
        }
        auto pedido = servico->confirmarLigacao(codigo);
        co_await std::move(pedido);
        if (!eu) {
            co_return;
        }
        // A tick left running would later report an expired reservation and leave the list for the
        // code step.
        eu->temporizador_.stop();
        // Read before the reset below. Expiry or voltarALista() may have dropped previsao_ during
        // the request, hence the empty fallback.
        const Dispositivo novo = eu->previsao_ ? eu->previsao_->novo : Dispositivo{};
        eu->fase_ = ListaFase;
        eu->previsao_.reset();
        eu->codigo_.reset();
        eu->definirCampo(QString());
        eu->aviso_ = AvisoPagina{[novo](const AppLocalizations &l) {
                                     return l.ligadaJaAvancouSozinhaParaQuemEsta(nomeDispositivo(l, novo));
                                 },
                                 QStringLiteral("ok")};
        eu->recarregar();
    } catch (const AccountApiException &e) {
        if (!eu) {
            co_return;
        }
        // The service wants a new preview, so the held one is discarded and the flow restarts at
        // the code. Other refusals keep the step, its countdown and codigo_, so confirmar() can be
        // tried again.
        if (e.eCodigo("preview_required")) {
            eu->temporizador_.stop();
            eu->fase_ = CodigoFase;
            eu->previsao_.reset();
            eu->codigo_.reset();
            eu->erroCodigo_ = textoDaFalha(e);
            eu->definirCampo(QString());
        } else {
            eu->erroConfirmacao_ = textoDaFalha(e);
        }
    }
}

bool EstadoEcraAparelhos::voltarALista() {
    if (fase_ == ListaFase) {
        return false;
    }
    // Stopped first, because a later tick could move the page from the list back to the code step.
    temporizador_.stop();
    fase_ = ListaFase;
    previsao_.reset();
    codigo_.reset();
    erroConfirmacao_ = nullptr;
    erroCodigo_ = nullptr;
    definirCampo(QString());
    Q_EMIT mudou();
    return true;
}

} // namespace zuna
