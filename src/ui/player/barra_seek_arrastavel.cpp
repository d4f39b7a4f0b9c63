/*
 * Turns pointer positions into a fraction of the bar, lets that fraction override the snapshot's
 * position in what is shown, and drops it after a timed hold. A tap sets and commits in one call,
 * while a drag sets repeatedly and commits at its end. The commit seeks through the screen's
 * commands and starts the hold, whose expiry gives thumb and label back to the snapshot.
 */
#include "ui/player/barra_seek_arrastavel.h"

#include "ui/player/estado_ecra_player.h"

#include <algorithm>

namespace zuna {

namespace {
constexpr int prazoRetencao = 1;
} // namespace

BarraSeekArrastavel::BarraSeekArrastavel(QObject *parent) : QObject(parent) {}

void BarraSeekArrastavel::definirEstado(EstadoEcraPlayer *estado) {
    if (estado == estado_) {
        return;
    }
    QObject::disconnect(ligacao_);
    estado_ = estado;
    // The thumb and the label follow every snapshot while no fraction holds.
    if (estado_) {
        ligacao_ = connect(estado_->instantaneo(), &InstantaneoQml::mudou, this, &BarraSeekArrastavel::mudou);
    }
    Q_EMIT estadoMudou();
    Q_EMIT mudou();
}

double BarraSeekArrastavel::fracaoMostrada() const {
    if (fracao_) {
        return *fracao_;
    }
    return estado_ ? estado_->instantaneo()->fracaoTocada() : 0.0;
}

QString BarraSeekArrastavel::textoPosicao() const {
    if (!estado_) {
        return InstantaneoQml::textoTempo(0);
    }
    const InstantaneoQml *i = estado_->instantaneo();
    return fracao_ ? InstantaneoQml::textoTempo(i->duracao() * *fracao_) : i->textoPosicao();
}

void BarraSeekArrastavel::definirFracao(double x, double largura) {
    // A touch during the hold stops the pending release, which would otherwise clear the new
    // fraction in mid-drag.
    agenda_.cancelar(prazoRetencao);
    // A bar without width gives 0 instead of dividing by zero, and positions outside the bar are
    // clamped: x = 330 on a width of 300 gives 1.0.
    fracao_ = std::clamp(largura > 0 ? x / largura : 0.0, 0.0, 1.0);
    Q_EMIT mudou();
}

void BarraSeekArrastavel::tocar(double x, double largura) {
    definirFracao(x, largura);
    confirmar();
}

void BarraSeekArrastavel::arrastar(double x, double largura) { definirFracao(x, largura); }

void BarraSeekArrastavel::terminarArrasto() { confirmar(); }

void BarraSeekArrastavel::confirmar() {
    if (!fracao_) {
        return;
    }
    // Without a positive duration there is nothing to seek to, but the hold below still runs, so
    // the fraction is released all the same.
    if (estado_ && estado_->instantaneo()->duracao() > 0) {
        estado_->partes().comandos().irPara(estado_->instantaneo()->duracao() * *fracao_);
    }
    QPointer<BarraSeekArrastavel> eu(this);
    agenda_.marcar(prazoRetencao, retencaoMs, [eu] {
        if (eu) {
            eu->fracao_.reset();
            Q_EMIT eu->mudou();
        }
    });
}

} // namespace zuna
