/*
 * Drives the provider notices view from the visible messages of a MensagensFornecedor controller
 * and keeps whether the first notice is expanded. tomarServicos picks the controller,
 * ligarControlador relays its changes as mudou, and iniciar starts it with the device's id and
 * account sources. Closing takes the first visible notice, so the next one moves up into its
 * place. The notice's text and the counts are read from the controller on each call and not stored
 * here.
 */
#include "ui/fornecedor/estado_avisos_fornecedor.h"

#include "l10n/localizacoes_qml.h"
#include "account/servico_aparelho.h"
#include "l10n/app_localizations.h"
#include "account/mensagens_fornecedor.h"
#include "ui/fornecedor/vista_fornecedor.h"
#include "ui/kit/dependencias_modelo.h"

namespace zuna {

QString contagemAvisos(qsizetype n) {
    return QString::number(n) + (n == 1 ? QStringLiteral(" aviso") : QStringLiteral(" avisos"));
}

EstadoAvisosFornecedor::EstadoAvisosFornecedor(QObject *parent) : ModeloComEscopo(parent) {}

EstadoAvisosFornecedor::~EstadoAvisosFornecedor() {
    // Stops the controller that iniciar started, which need not be the one controlador() returns
    // by now. The QPointer is null if that controller was destroyed first.
    if (iniciadoEm_) {
        iniciadoEm_->parar();
    }
}

void EstadoAvisosFornecedor::tomarServicos(const ServicosApp &servicos) {
    aparelho_ = servicos.aparelho;
    if (servicos.avisosFornecedor != controlador_) {
        controlador_ = servicos.avisosFornecedor;
        ligarControlador();
        Q_EMIT mudou();
    }
    Q_EMIT dependenciasMudaram();
}

void EstadoAvisosFornecedor::aoMudarMensagens() {
    Q_EMIT dependenciasMudaram();
    Q_EMIT mudou();
}

MensagensFornecedor *EstadoAvisosFornecedor::controlador() const {
    return controlador_ ? controlador_.data() : MensagensFornecedor::obter();
}

void EstadoAvisosFornecedor::ligarControlador() {
    // The old connection goes first, so a replaced controller can no longer collapse this view or
    // make it signal.
    disconnect(ligacao_);
    ligacao_ = connect(controlador(), &MensagensFornecedor::mudou, this, [this] {
        // An emptied list also collapses the view, so a notice that arrives later shows up as the
        // pill and not already open.
        if (controlador()->visiveis().isEmpty()) {
            expandido_ = false;
        }
        Q_EMIT mudou();
    });
}

const AppLocalizations *EstadoAvisosFornecedor::textos() const {
    return &localizacoesDe(mensagens());
}

void EstadoAvisosFornecedor::iniciar() {
    if (iniciadoEm_) {
        return;
    }
    // No connection exists yet when the services named no controller, because tomarServicos saw no
    // change from null; the fallback from controlador() is then followed from here.
    if (!ligacao_) {
        ligarControlador();
    }
    iniciadoEm_ = controlador();
    iniciadoEm_->iniciar(fonteIdDoAparelho(aparelho_), fonteContaDoAparelho(aparelho_));
    Q_EMIT mudou();
}

bool EstadoAvisosFornecedor::ativar() {
    const auto visiveis = controlador()->visiveis();
    if (visiveis.isEmpty()) {
        return false;
    }
    if (!expandido_) {
        expandido_ = true;
        Q_EMIT mudou();
        return false;
    }
    // Taken before closing, since fecharMensagem changes the controller's list.
    const bool ultima = visiveis.size() == 1;
    controlador()->fecharMensagem(visiveis.first().id);
    // If closing already made the controller signal an empty list, the handler in ligarControlador
    // has collapsed the view, and testing expandido_ again avoids a second mudou.
    if (ultima && expandido_) {
        expandido_ = false;
        Q_EMIT mudou();
    }
    return ultima;
}

void EstadoAvisosFornecedor::alternar() {
    if (controlador()->visiveis().isEmpty()) {
        return;
    }
    expandido_ = !expandido_;
    Q_EMIT mudou();
}

void EstadoAvisosFornecedor::fecharAtual() {
    const auto visiveis = controlador()->visiveis();
    if (visiveis.isEmpty()) {
        return;
    }
    controlador()->fecharMensagem(visiveis.first().id);
    if (visiveis.size() == 1 && expandido_) {
        expandido_ = false;
        Q_EMIT mudou();
    }
}

void EstadoAvisosFornecedor::perderFoco() {
    if (expandido_) {
        expandido_ = false;
        Q_EMIT mudou();
    }
}

bool EstadoAvisosFornecedor::visivel() const {
    return !controlador()->visiveis().isEmpty();
}

QString EstadoAvisosFornecedor::identidade() const {
    const auto visiveis = controlador()->visiveis();
    if (!expandido_ || visiveis.isEmpty()) {
        return QStringLiteral("pilula");
    }
    return QStringLiteral("cartao-") + visiveis.first().id;
}

QString EstadoAvisosFornecedor::identidadeFaixa() const {
    const auto visiveis = controlador()->visiveis();
    return visiveis.isEmpty() ? QStringLiteral("vazio") : visiveis.first().id;
}

QString EstadoAvisosFornecedor::textoContagem() const {
    return contagemAvisos(controlador()->visiveis().size());
}

QVariantMap EstadoAvisosFornecedor::cartao() const {
    return mapaCartaoFornecedor(controlador()->cartao());
}

QString EstadoAvisosFornecedor::titulo() const {
    const auto &c = controlador()->cartao();
    return c ? textos()->avisoDe(c->nome) : textos()->avisoDoSeuProvedor();
}

QString EstadoAvisosFornecedor::texto() const {
    const auto visiveis = controlador()->visiveis();
    return visiveis.isEmpty() ? QString() : visiveis.first().texto;
}

QString EstadoAvisosFornecedor::textoSeguintes() const {
    // The shown notice is not counted: three visible give "+ 2 avisos", one gives 0 and an empty
    // list -1, both of which return "".
    const qsizetype seguintes = controlador()->visiveis().size() - 1;
    return seguintes > 0 ? QStringLiteral("+ ") + contagemAvisos(seguintes) : QString();
}

QString EstadoAvisosFornecedor::dicaFechar() const {
    return textos()->okParaFechar();
}

QString EstadoAvisosFornecedor::rotuloFechar() const {
    return textos()->fecharAviso();
}

} // namespace zuna
