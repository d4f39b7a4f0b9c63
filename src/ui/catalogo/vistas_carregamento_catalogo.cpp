/*
 * Derives what the catalogue load views show from the controller's current state. The shared
 * observer swaps controllers and turns their signals into one change notice, upon which the views'
 * getters are read again; these compute from the controller on each call and store nothing. The
 * progress bar stands apart: it is fed a value and a hold value by its user.
 */
#include "ui/catalogo/vistas_carregamento_catalogo.h"

#include "catalogue/controlador_catalogo.h"
#include "catalogue/textos_fase_catalogo.h"
#include "l10n/localizacoes_qml.h"
#include "ui/kit/textos_modelo.h"

#include <algorithm>

namespace zuna {

ControladorCatalogo *ObservadorCatalogo::catalogo() const {
    return catalogo_;
}

ControladorCatalogo *ObservadorCatalogo::controlador() const {
    return static_cast<ControladorCatalogo *>(catalogo_.data());
}

void ObservadorCatalogo::tomarServicos(const ServicosApp &servicos) {
    seguirCatalogo(servicos.catalogo);
}

void ObservadorCatalogo::seguirCatalogo(ControladorCatalogo *catalogo) {
    auto *novo = qobject_cast<ControladorCatalogo *>(catalogo);
    // The same controller again must not be connected twice, or each change would be told twice.
    if (novo == controlador()) {
        return;
    }
    if (catalogo_) {
        // Also drops the `destroyed` handler; left connected, the old controller's end would clear
        // the new one.
        disconnect(catalogo_, nullptr, this, nullptr);
    }
    catalogo_ = novo;
    if (novo) {
        connect(novo, &ControladorCatalogo::mudou, this, &ObservadorCatalogo::atualizar);
        // Progress signals are followed only by a view that asks for them, so the others are not
        // refreshed at each step.
        if (seguirProgresso()) {
            connect(novo, &ControladorCatalogo::progressoMudou, this, &ObservadorCatalogo::atualizar);
        }
        // Told while the controller is half gone: it is forgotten before anything reads it.
        connect(novo, &QObject::destroyed, this, [this] {
            catalogo_.clear();
            atualizar();
        });
    }
    // Emitted after the pointer and connections are in place, so a listener reads the new
    // controller.
    Q_EMIT catalogoMudou();
    atualizar();
}

// --- splash ------------------------------------------------------------------------------

QVariant VistaCarregamentoCatalogo::progresso() const {
    const ControladorCatalogo *c = controlador();
    if (!c || !c->aRestaurar() || !c->carga().progressoRestauro) {
        // An invalid variant reaches QML as undefined, which stands for the indeterminate bar.
        return {};
    }
    return std::clamp(*c->carga().progressoRestauro, 0.0, 1.0);
}

// --- progress bar ------------------------------------------------------------------------

QVariant EstadoBarraProgressoCatalogo::valor() const {
    return valor_ ? QVariant(*valor_) : QVariant();
}

void EstadoBarraProgressoCatalogo::definirValor(const QVariant &valor) {
    bool ok = false;
    const double v = valor.toDouble(&ok);
    std::optional<double> novo;
    // Undefined, null and text that is not a number all mean no value, and the bar is not drawn.
    if (valor.isValid() && !valor.isNull() && ok) {
        novo = v;
    }
    if (novo == valor_) {
        return;
    }
    valor_ = novo;
    anunciar();
}

void EstadoBarraProgressoCatalogo::definirRetencao(double retencao) {
    if (retencao == retencao_) {
        return;
    }
    retencao_ = retencao;
    // The hold value decides `lenta` by exact equality: with the value at 0.95, moving the hold
    // from 0.9 to 0.95 changes the duration from 500 ms to 30 s.
    anunciar();
}

double EstadoBarraProgressoCatalogo::fracao() const {
    // Only the fill is clamped; a value of 1.2 is stored as given, fills to 1 and counts as no
    // longer visible.
    return valor_ ? std::clamp(*valor_, 0.0, 1.0) : 0.0;
}

void EstadoBarraProgressoCatalogo::anunciar() {
    Q_EMIT valorMudou();
    Q_EMIT duracaoMudou();
    Q_EMIT fracaoMudou();
}

// --- refinement banner ---------------------------------------------------------------------

bool VistaAvisoAfinacao::visivel() const {
    const ControladorCatalogo *c = controlador();
    if (!c) {
        return false;
    }
    const bool aAfinar = c->afinacaoEmCurso();
    const bool comDesfecho = c->afinacao().fim().has_value();
    const bool aTocar = c->pausasNotificacao() > 0;
    // A running refinement shows even during playback, while an outcome waits until the pauses are
    // back to zero.
    return aAfinar || (comDesfecho && !aTocar);
}

bool VistaAvisoAfinacao::soPonto() const {
    const ControladorCatalogo *c = controlador();
    return c && c->pausasNotificacao() > 0;
}

bool VistaAvisoAfinacao::comPonto() const {
    const ControladorCatalogo *c = controlador();
    return c && !c->afinacao().fim().has_value();
}

QString VistaAvisoAfinacao::texto() const {
    const ControladorCatalogo *c = controlador();
    if (!c) {
        return {};
    }
    const AppLocalizations &textos = localizacoesDe(mensagens());
    // An outcome takes precedence over the phase text, and any outcome but `afinado` reads as
    // interrupted.
    if (const auto fim = c->afinacao().fim()) {
        return *fim == FimDaAfinacao::afinado ? textos.catalogoAfinado() : textos.afinacaoInterrompida();
    }
    return textoAfinacao(c->afinacao(), textos);
}

// --- demo chip ---------------------------------------------------------------------------------

bool VistaChipModoDemo::visivel() const {
    const ControladorCatalogo *c = controlador();
    // Without a controller the chip stays hidden, since nothing is known about the catalogue yet.
    return c && !c->ligado() && !c->aRestaurar() && !c->aCarregar();
}

void VistaChipModoDemo::ativar() {
    Q_EMIT abrirRota(QString::fromLatin1(rotaLigar));
}

} // namespace zuna
