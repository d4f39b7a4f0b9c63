/*
 * Feeds the QML transport buttons from a borrowed screen state: icons, labels and seek amounts are
 * worked out on each read, and nothing is cached here. definirEstado swaps that state and funnels
 * its change signals into the single mudou, which makes the bound properties read again. Without a
 * state the getters still answer, with a step of 10 seconds, the play icon and the default texts,
 * while the commands do nothing.
 */
#include "ui/player/transporte_central.h"

#include "l10n/app_localizations.h"
#include "l10n/idioma.h"
#include "l10n/localizacoes_qml.h"
#include "ui/player/estado_ecra_player.h"

namespace zuna {

namespace {
// Only these steps have a numbered icon: 10 gives replay_10 and forward_10, while 15 falls back to
// fast_rewind and fast_forward.
bool passoMarcado(int passo) { return passo == 5 || passo == 10 || passo == 30; }

const AppLocalizations &textosDe(const EstadoEcraPlayer *estado) {
    const MensagensQml *m = estado ? estado->mensagensQml() : nullptr;
    return m ? m->localizacoes() : localizacoesPredefinidas();
}
} // namespace

QString iconeRecuarPasso(int passo) {
    return passoMarcado(passo) ? QStringLiteral("replay_%1").arg(passo) : QStringLiteral("fast_rewind");
}

QString iconeAvancarPasso(int passo) {
    return passoMarcado(passo) ? QStringLiteral("forward_%1").arg(passo) : QStringLiteral("fast_forward");
}

TransporteCentral::TransporteCentral(QObject *parent) : QObject(parent) {}

void TransporteCentral::definirEstado(EstadoEcraPlayer *estado) {
    if (estado == estado_) {
        return;
    }
    // Dropping the stored handles cuts exactly the connections made below; otherwise the previous
    // state would go on firing mudou here after being replaced.
    for (const auto &l : std::as_const(ligacoes_)) {
        QObject::disconnect(l);
    }
    ligacoes_.clear();
    estado_ = estado;
    if (estado_) {
        // The play or pause button redraws with every snapshot; the step and
        // the texts change with the screen.
        ligacoes_ << connect(estado_->instantaneo(), &InstantaneoQml::mudou, this, &TransporteCentral::mudou)
                  << connect(estado_, &EstadoEcraPlayer::mudou, this, &TransporteCentral::mudou)
                  << connect(estado_, &EstadoEcraPlayer::dependenciasMudaram, this, &TransporteCentral::mudou);
    }
    Q_EMIT mudou();
}

int TransporteCentral::passo() const { return estado_ ? estado_->passoSeek() : 10; }

bool TransporteCentral::aTocar() const { return estado_ && estado_->instantaneo()->aTocar(); }

QString TransporteCentral::iconeRecuar() const { return iconeRecuarPasso(passo()); }
QString TransporteCentral::iconeAvancar() const { return iconeAvancarPasso(passo()); }
QString TransporteCentral::rotuloRecuar() const { return textosDe(estado_).recuarSegundos(passo()); }
QString TransporteCentral::rotuloAvancar() const { return textosDe(estado_).avancarSegundos(passo()); }

QString TransporteCentral::iconePrincipal() const {
    return aTocar() ? QStringLiteral("pause") : QStringLiteral("play_arrow");
}

QString TransporteCentral::rotuloPrincipal() const {
    return aTocar() ? textosDe(estado_).pausa() : textosDe(estado_).reproduzirPlayer();
}

void TransporteCentral::recuar() {
    if (estado_) {
        // Rewinding is a forward seek by a negative amount: a step of 10 passes -10.
        estado_->avancarSegundos(-passo());
    }
}

void TransporteCentral::avancar() {
    if (estado_) {
        estado_->avancarSegundos(passo());
    }
}

void TransporteCentral::alternarPausa() {
    if (estado_) {
        estado_->partes().comandos().alternarPausa();
    }
}

} // namespace zuna
