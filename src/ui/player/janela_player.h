// The window's full screen as the player screen has it: followed from the
// screen's start to its disposal, toggled and left by the input, entered on
// the first frame when the viewer's setting asks, and left once the screen goes.
#pragma once

#include <QObject>
#include <QPointer>

namespace zuna {

class GestorJanela;

class Q_DECL_EXPORT JanelaPlayer : public QObject {
    Q_OBJECT
public:
    // The process's window by default.
    explicit JanelaPlayer(QObject *parent = nullptr);

    // Tests: another window's full-screen owner (also while followed).
    void definirJanela(GestorJanela *janela);
    // A change of the window's full screen is `mudou` from here...
    void seguir();
    // ...to here, which also has the player's full screen left soon after.
    void largar();

    bool ecraInteiro() const;
    void alternar();
    void sair();
    // Full screen on playing, when `pedido` (the viewer's setting).
    void entrarAoReproduzir(bool pedido);

Q_SIGNALS:
    void mudou();

private:
    void ligar();

    QPointer<GestorJanela> janela_;
    QMetaObject::Connection ligacao_;
    bool seguida_ = false;
};

} // namespace zuna
