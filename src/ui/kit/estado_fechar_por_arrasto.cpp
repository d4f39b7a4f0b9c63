/*
 * Keeps the offset of a page pulled down by a drag, between zero and the screen height, and
 * decides on release whether it closes or returns. Drag steps and the return animation both write
 * through definirDeslocamento, so listeners follow one value whoever moves it. The animation is
 * made at the first return, then reused.
 */
#include "ui/kit/estado_fechar_por_arrasto.h"

#include "ui/kit/trocar_valor.h"

#include <QEasingCurve>
#include <QPointF>
#include <QVariantAnimation>
#include <algorithm>

namespace zuna {

// Both limits are exclusive: on a screen 1000 high, 200 stays open and 201 closes. While the
// height is still 0, any positive offset closes.
bool fechaAoLargar(double deslocamento, double velocidade, double alturaEcra) {
    return deslocamento > alturaEcra / 5 || velocidade > EstadoFecharPorArrasto::velocidadeFecho;
}

EstadoFecharPorArrasto::EstadoFecharPorArrasto(QObject *pai) : QObject(pai) {}

EstadoFecharPorArrasto::~EstadoFecharPorArrasto() {
    if (regresso_) {
        regresso_->stop();
    }
}

// A distance set here replaces the fifth-of-screen rule for good. Only largar reads the limits, so
// a change during a drag counts at its release.
void EstadoFecharPorArrasto::definirLimites(double distancia, double velocidade, bool imediato) {
    distanciaFecho_ = distancia;
    limiteVelocidade_ = velocidade;
    regressoImediato_ = imediato;
}

void EstadoFecharPorArrasto::definirAlturaEcra(double altura) {
    trocarEAvisar(this, alturaEcra_, altura, &EstadoFecharPorArrasto::alturaEcraMudou);
}

bool EstadoFecharPorArrasto::aRegressar() const {
    return regresso_ && regresso_->state() == QAbstractAnimation::Running;
}

void EstadoFecharPorArrasto::definirDeslocamento(double d) {
    trocarEAvisar(this, deslocamento_, d, &EstadoFecharPorArrasto::deslocamentoMudou);
}

void EstadoFecharPorArrasto::arrastar(double dy) {
    // A return left running would overwrite the dragged offset at its next step.
    if (regresso_) {
        regresso_->stop();
    }
    // Never above its place, nor further down than the screen.
    const double d = std::max(0.0, deslocamento_ + dy);
    definirDeslocamento(alturaEcra_ > 0 ? std::min(d, alturaEcra_) : d);
}

bool EstadoFecharPorArrasto::largar(double velocidade) {
    const bool fecha = distanciaFecho_
                           ? deslocamento_ > *distanciaFecho_ || velocidade > limiteVelocidade_
                           : fechaAoLargar(deslocamento_, velocidade, alturaEcra_);
    if (fecha) {
        Q_EMIT fechar();
        return true;
    }
    if (deslocamento_ <= 0) {
        return false;
    }
    if (regressoImediato_) {
        definirDeslocamento(0);
        return false;
    }
    if (!regresso_) {
        regresso_ = new QVariantAnimation(this);
        regresso_->setDuration(duracaoRegresso);
        QEasingCurve curva(QEasingCurve::BezierSpline);
        curva.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        regresso_->setEasingCurve(curva);
        connect(regresso_, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &v) { definirDeslocamento(v.toDouble()); });
        // aRegressar has no signal of its own: this emission, and the one after start(), make
        // bindings read it again.
        connect(regresso_, &QVariantAnimation::finished, this, &EstadoFecharPorArrasto::deslocamentoMudou);
    }
    // start() does nothing on a running animation, so a second release must stop it first to begin
    // from the current offset.
    regresso_->stop();
    regresso_->setStartValue(deslocamento_);
    regresso_->setEndValue(0.0);
    regresso_->start();
    Q_EMIT deslocamentoMudou();
    return false;
}

} // namespace zuna
