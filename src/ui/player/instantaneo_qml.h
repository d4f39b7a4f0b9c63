// The player's latest snapshot as the controls draw it, an object QML binds to.
#pragma once

#include "player/tipos_player.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <chrono>

namespace zuna {

// The snapshot as the controls draw it: changes every time the player reports,
// without the screen redrawing (a channel's copy is always marked live).
class Q_DECL_EXPORT InstantaneoQml : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("given by EstadoEcraPlayer.instantaneo")
    Q_PROPERTY(int estado READ estado NOTIFY mudou)
    Q_PROPERTY(bool aTocar READ aTocar NOTIFY mudou)
    // In seconds.
    Q_PROPERTY(double posicao READ posicao NOTIFY mudou)
    Q_PROPERTY(double duracao READ duracao NOTIFY mudou)
    Q_PROPERTY(double buffer READ buffer NOTIFY mudou)
    Q_PROPERTY(bool aoVivo READ aoVivo NOTIFY mudou)
    // The seek bar's two fractions (0 while the duration is unknown).
    Q_PROPERTY(double fracaoTocada READ fracaoTocada NOTIFY mudou)
    Q_PROPERTY(double fracaoBuffer READ fracaoBuffer NOTIFY mudou)
    Q_PROPERTY(QString textoPosicao READ textoPosicao NOTIFY mudou)
    Q_PROPERTY(QString textoDuracao READ textoDuracao NOTIFY mudou)
public:
    using QObject::QObject;
    void publicar(const InstantaneoPlayer &instantaneo);
    const InstantaneoPlayer &valor() const { return valor_; }

    int estado() const { return static_cast<int>(valor_.estado); }
    bool aTocar() const { return valor_.estado == EstadoPlayer::aTocar; }
    double posicao() const { return std::chrono::duration<double>(valor_.posicao).count(); }
    double duracao() const { return std::chrono::duration<double>(valor_.duracao).count(); }
    double buffer() const { return std::chrono::duration<double>(valor_.buffer).count(); }
    bool aoVivo() const { return valor_.aoVivo; }
    double fracaoTocada() const;
    double fracaoBuffer() const;
    QString textoPosicao() const;
    QString textoDuracao() const;

    // The seek bar's labels: 05:07 below an hour, 1:05:07 from one hour on.
    Q_INVOKABLE static QString textoTempo(double segundos);
    // The speed label: "" at exactly 1.0, else the shortest decimal form with
    // at least one decimal and an "x" (1.5x, 2.0x, 0.75x).
    Q_INVOKABLE static QString textoVelocidade(double velocidade);

Q_SIGNALS:
    void mudou();

private:
    InstantaneoPlayer valor_;
};

} // namespace zuna
