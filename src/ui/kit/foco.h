// Focus helpers for screens (QML singleton `Foco`): vertical movement through a
// screen's own ordered list of stops, leaving at the top, running an action
// after the next frame, scrolling into view, the device class and TV scale.
//
// A stop is any item: the kit's collections, page containers and focusable
// controls answer for themselves; any other item (a text field, say) counts as
// one focus node that can take focus while shown and enabled.
//
// Arrow keys never move focus by geometry here: Qt Quick has no such default,
// so only the kit's components and the screens move focus with arrows; Tab and
// Shift+Tab walk the controls, and AtalhosTeclado adds Ctrl+arrow line scrolling.
#pragma once

#include <QJSValue>
#include <QObject>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace zuna {

class Q_DECL_EXPORT Foco : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString classeAparelho READ classeAparelho CONSTANT)
public:
    explicit Foco(QObject *pai = nullptr);

    // Arrow Up/Down key-downs move to the next stop of `lista` (FocavelPagina
    // items or plain focusable items; null entries are absent stops) that can
    // take focus; true when handled.
    Q_INVOKABLE bool moverFocoVertical(int tecla, bool repeticao, const QVariantList &lista) const;
    // As above; an unhandled Arrow Up on the first element runs `aoSairTopo`.
    Q_INVOKABLE bool moverFocoVerticalOuSair(int tecla, bool repeticao, const QVariantList &lista,
                                             const QJSValue &aoSairTopo) const;
    // The index of the stop of `lista` that holds the focus; −1 for none.
    Q_INVOKABLE int paragemComFoco(const QVariantList &lista) const;
    // When no stop of `lista` holds the focus, gives it to the stop that took
    // the place of `indice` (the one that held it), else the nearest before;
    // true when it moved the focus.
    Q_INVOKABLE bool resgatarFoco(const QVariantList &lista, int indice) const;
    // While `pagina` is shown, a back request (the Back or Escape key that no
    // control took, the mouse's back button) first runs `acao`, which answers
    // true when it took the request itself (the page then stays open).
    Q_INVOKABLE void registarVoltar(QQuickItem *pagina, const QJSValue &acao) const;
    // For a text field inside a page entry: move to the entry above or below.
    Q_INVOKABLE bool moverAPartirDe(QQuickItem *item, bool abaixo) const;
    Q_INVOKABLE void executarAposFrame(QQuickItem *contexto, const QJSValue &acao) const;
    Q_INVOKABLE void rolarParaVista(QQuickItem *item) const;
    // Stops the scroll animation running on `rolavel` (a jump must not be undone by it).
    Q_INVOKABLE void pararRolagem(QQuickItem *rolavel) const;
    // A view scrolled to `deslocamento`: the nearest OuvinteRolagem above `origem` hears it.
    Q_INVOKABLE void avisarRolagem(QQuickItem *origem, bool vertical, double deslocamento) const;
    Q_INVOKABLE double escalaTv(const QString &classe, double altura) const;
    QString classeAparelho() const;
};

} // namespace zuna
