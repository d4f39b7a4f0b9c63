/*
 * Keeps a copy of the player's last snapshot and derives from it the fractions and texts the
 * controls bind to. `publicar` replaces the copy before it emits `mudou`, so the bindings read the
 * new values.
 */
#include "ui/player/instantaneo_qml.h"

#include "ui/player/regras_player.h"

#include <algorithm>
#include <cmath>

namespace zuna {

void InstantaneoQml::publicar(const InstantaneoPlayer &instantaneo) {
    valor_ = instantaneo;
    Q_EMIT mudou();
}

double InstantaneoQml::fracaoTocada() const {
    // Counted in whole seconds: below one second the result is 0, which also avoids a division by
    // zero. 45900 of 90500 gives 45/90, so 0.5.
    const qint64 d = valor_.duracao.count() / 1000;
    return d >= 1 ? std::clamp(static_cast<double>(valor_.posicao.count() / 1000) / static_cast<double>(d),
                               0.0, 1.0)
                  : 0.0;
}

double InstantaneoQml::fracaoBuffer() const {
    const qint64 d = valor_.duracao.count() / 1000;
    return d >= 1 ? std::clamp(static_cast<double>(valor_.buffer.count() / 1000) / static_cast<double>(d),
                               0.0, 1.0)
                  : 0.0;
}

QString InstantaneoQml::textoPosicao() const {
    return textoTempo(posicao());
}
QString InstantaneoQml::textoDuracao() const {
    return textoTempo(duracao());
}

QString InstantaneoQml::textoTempo(double segundos) {
    // 3907.8 floors to 3907: h is 1, m is 65 % 60 = 5, s is 7. Negative input gives "00:00".
    const qint64 total = std::max<qint64>(0, static_cast<qint64>(std::floor(segundos)));
    const qint64 h = total / 3600;
    const qint64 m = (total / 60) % 60;
    const qint64 s = total % 60;
    const QString ms =
        QStringLiteral("%1:%2").arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return h < 1 ? ms : QString::number(h) + QLatin1Char(':') + ms;
}

QString InstantaneoQml::textoVelocidade(double velocidade) {
    return rotuloVelocidade(velocidade);
}

} // namespace zuna
