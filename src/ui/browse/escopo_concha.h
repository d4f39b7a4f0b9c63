// How a screen finds the main shell it is shown in: the shell lays its tab
// content inside a ConteudoConcha, and `EscopoConcha.doContexto(item)` walks up
// from any item to it. Pages pushed above the shell are outside it and get null.
#pragma once

#include "ui/browse/estado_concha_principal.h"
#include "ui/kit/ouvinte_rolagem.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace zuna {

// The shell's tab content. While it is shown it also watches every key press
// for lost-focus recovery: an arrow, Select or Enter pressed while nothing
// useful holds the focus brings the focus back to the shell. The scrolling of
// the views inside it reaches the shell's state (the bars follow it).
class Q_DECL_EXPORT ConteudoConcha : public OuvinteRolagem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuna::EstadoConchaPrincipal *escopo READ escopo WRITE definirEscopo NOTIFY escopoMudou)
public:
    explicit ConteudoConcha(QQuickItem *pai = nullptr);
    ~ConteudoConcha() override;
    EstadoConchaPrincipal *escopo() const { return escopo_; }
    void definirEscopo(EstadoConchaPrincipal *escopo);

    // Whether the focus rests on nothing a key could act on.
    static bool nadaUtilComFoco(const QQuickWindow *janela);

    void aoRolar(bool vertical, double deslocamento) override;

Q_SIGNALS:
    void escopoMudou();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QPointer<EstadoConchaPrincipal> escopo_;
};

class Q_DECL_EXPORT EscopoConcha : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit EscopoConcha(QObject *pai = nullptr) : QObject(pai) {}
    // The scope of the shell `item` is shown in, or null outside the shell.
    Q_INVOKABLE static zuna::EstadoConchaPrincipal *doContexto(QQuickItem *item);
};

} // namespace zuna
