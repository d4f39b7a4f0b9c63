// A trace of where the keyboard focus goes, one diagnostic line per change
// ("DiduZivo: foco em …"), for following a running program from outside it:
// a key's effect is otherwise invisible unless it changes the route. Off by
// default; QT_LOGGING_RULES="zuna.foco.info=true" turns it on.
#pragma once

#include <QLoggingCategory>

class QQuickItem;
class QQuickWindow;

Q_DECLARE_LOGGING_CATEGORY(zunaRastoFoco)

namespace zuna {

// Follows the focus of `janela` for as long as it lives; a second call for the same window does nothing.
Q_DECL_EXPORT void seguirFoco(QQuickWindow *janela);

// How a line names an item: its type, its object name when it has one, and
// the nearest named item around it ("Botao botaoDemo em vistaCodigo").
Q_DECL_EXPORT QString descreverFoco(const QQuickItem *item);

} // namespace zuna
