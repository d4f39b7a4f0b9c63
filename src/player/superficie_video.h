// The video area's picture: libmpv's render API (OpenGL) drawing the engine's
// frames into a Qt Quick item. The render context is made, used and freed on
// the scene graph's render thread, one per window, kept between player screens;
// the engine only learns that it exists, so a load waits for it only before the
// window's first player screen.
#pragma once

#include "player/motor_mpv.h"

#include <QPointer>
#include <QQuickFramebufferObject>
#include <QtQml/qqmlregistration.h>

namespace zuna {

class SuperficieVideo : public QQuickFramebufferObject {
    Q_OBJECT
    QML_ELEMENT
    // The controller's video output (`ControladorPlayer::saidaVideo`).
    Q_PROPERTY(QObject *saida READ saida WRITE definirSaida NOTIFY saidaMudou)
    // True once a frame of the current engine has been drawn.
    Q_PROPERTY(bool comImagem READ comImagem NOTIFY comImagemMudou)

public:
    explicit SuperficieVideo(QQuickItem *parent = nullptr);

    QObject *saida() const;
    void definirSaida(QObject *saida);
    bool comImagem() const { return comImagem_; }
    MotorMpv *motor() const { return motor_; }

    Renderer *createRenderer() const override;

Q_SIGNALS:
    void saidaMudou();
    void comImagemMudou();
    // A frame of the engine reached the item's texture.
    void frameDesenhado();

private:
    friend class RenderizadorMpv;
    void marcarFrameDesenhado();

    QPointer<MotorMpv> motor_;
    bool comImagem_ = false;
};

} // namespace zuna
