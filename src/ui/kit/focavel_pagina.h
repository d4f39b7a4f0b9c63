// One focus stop of a page, and the helpers every focus component of the kit
// shares: whether an item holds the active focus, scrolling a focused item into
// view inside every enclosing scrollable, and running an action after the next
// drawn frame (every focus restoration rests on it).
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <functional>

namespace zuna {

// A whole list, grid, row, page container or single control seen as one stop.
class Q_DECL_EXPORT FocavelPagina {
public:
    virtual ~FocavelPagina() = default;
    virtual bool podeFocar() const = 0;
    virtual bool temFoco() const = 0;
    virtual void focar() = 0;
};

// The same three operations over any item: a FocavelPagina answers for itself;
// any other item is one focus node (a text field, a plain control).
Q_DECL_EXPORT bool podeFocarItem(const QQuickItem *item);
Q_DECL_EXPORT bool temFocoItem(const QQuickItem *item);
Q_DECL_EXPORT void focarItem(QQuickItem *item);

// The window's active focus item is `item` or lies inside it.
Q_DECL_EXPORT bool contemFocoAtivo(const QQuickItem *item);
// Shown: in a window and visible (every after-frame action re-checks this).
Q_DECL_EXPORT bool itemMostrado(const QQuickItem *item);
// Has a sized box in the scene.
Q_DECL_EXPORT bool itemDisposto(const QQuickItem *item);

// Every enclosing Flickable scrolls so that `item` sits centred along the axes
// it scrolls, animated with the ease curve.
Q_DECL_EXPORT void rolarParaVista(QQuickItem *item, int duracaoMs = 200);

// Stops the scroll-into-view animations running on a scrollable.
Q_DECL_EXPORT void pararRolagem(QQuickItem *rolavel);

// Runs `acao` once after the next frame of the item's window is drawn (a frame
// is requested); actions queued for one frame run in queue order. Nothing runs
// when `contexto` is gone by then.
Q_DECL_EXPORT void executarAposFrame(QQuickItem *contexto, std::function<void()> acao);

} // namespace zuna
