/*
 * Keeps the main shell's tab content reachable by keyboard and lets an item find its shell's state
 * by walking up its parents. An application-wide event filter catches key presses meant for the
 * content's own window and passes the key, with a verdict on whether the focus is useful, to the
 * scope. Without a scope, keys and scrolling pass by without effect.
 */
#include "ui/browse/escopo_concha.h"

#include "ui/kit/trocar_valor.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickWindow>

namespace zuna {

ConteudoConcha::ConteudoConcha(QQuickItem *pai) : OuvinteRolagem(pai) { qApp->installEventFilter(this); }

ConteudoConcha::~ConteudoConcha() {
    // qApp is null once the application object is gone, so an item outliving it must skip this.
    if (qApp) {
        qApp->removeEventFilter(this);
    }
}

bool ConteudoConcha::nadaUtilComFoco(const QQuickWindow *janela) {
    const QQuickItem *f = janela ? janela->activeFocusItem() : nullptr;
    if (!f) {
        return true;
    }
    // A focus scope with no focused child inside has nothing to receive the key.
    if (f->isFocusScope() && !f->scopedFocusItem()) {
        return true;
    }
    return !f->window() || !f->isVisible();
}

bool ConteudoConcha::eventFilter(QObject *objeto, QEvent *evento) {
    // Only the window's copy of a press, as the global shortcuts do.
    if (evento->type() != QEvent::KeyPress || !escopo_ || !window() || objeto != window() || !isVisible()) {
        return false;
    }
    const auto *tecla = static_cast<QKeyEvent *>(evento);
    // Alt+Enter and Ctrl+arrows belong to the global shortcuts.
    if (tecla->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) {
        return false;
    }
    // True consumes the press, so the window never handles it.
    return escopo_->recuperarFoco(tecla->key(), nadaUtilComFoco(window()));
}

void ConteudoConcha::aoRolar(bool vertical, double deslocamento) {
    if (escopo_) {
        escopo_->aoRolar(vertical, deslocamento);
    }
}

void ConteudoConcha::definirEscopo(EstadoConchaPrincipal *escopo) {
    trocarEAvisar(this, escopo_, escopo, &ConteudoConcha::escopoMudou);
}

EstadoConchaPrincipal *EscopoConcha::doContexto(QQuickItem *item) {
    for (QQuickItem *i = item; i; i = i->parentItem()) {
        if (auto *conteudo = qobject_cast<ConteudoConcha *>(i)) {
            return conteudo->escopo();
        }
    }
    return nullptr;
}

} // namespace zuna
