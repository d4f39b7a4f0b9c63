/*
 * Logs one line for each change of a window's active focus item. seguirFoco hangs a named helper
 * object on the window, and that name doubles as the mark that the window is already followed. On
 * each signal descreverFoco builds the text for the item focused at that moment.
 */
#include "ui/kit/rasto_foco.h"

#include <QQuickItem>
#include <QQuickWindow>

Q_LOGGING_CATEGORY(zunaRastoFoco, "zuna.foco", QtWarningMsg)

namespace zuna {

namespace {
constexpr char nomeSeguidorFoco[] = "zunaSeguidorFoco";

// QML types read as their file's name, without the engine's "_QMLTYPE_12" tail.
QString tipoDoFocado(const QObject *objeto) {
    QString tipo = QString::fromLatin1(objeto->metaObject()->className());
    // The index must be above 0, so a name that starts with the marker stays whole instead of
    // becoming empty.
    const qsizetype marca = tipo.indexOf(QLatin1String("_QML"));
    return marca > 0 ? tipo.left(marca) : tipo;
}
} // namespace

QString descreverFoco(const QQuickItem *item) {
    if (!item) {
        return QStringLiteral("nada");
    }
    QString texto = tipoDoFocado(item);
    if (!item->objectName().isEmpty()) {
        texto += QLatin1Char(' ') + item->objectName();
    }
    for (const QQuickItem *i = item->parentItem(); i; i = i->parentItem()) {
        if (!i->objectName().isEmpty()) {
            texto += QStringLiteral(" em ") + i->objectName();
            break;
        }
    }
    return texto;
}

void seguirFoco(QQuickWindow *janela) {
    if (!janela || janela->findChild<QObject *>(QLatin1String(nomeSeguidorFoco), Qt::FindDirectChildrenOnly)) {
        return;
    }
    // A child of the window: the connection goes with it.
    auto *seguidor = new QObject(janela);
    seguidor->setObjectName(QLatin1String(nomeSeguidorFoco));
    QObject::connect(janela, &QQuickWindow::activeFocusItemChanged, seguidor, [janela] {
        // qCInfo evaluates its arguments only when the category is enabled, so the walk up the
        // parents costs nothing while the trace is off.
        qCInfo(zunaRastoFoco, "DiduZivo: foco em %s", qPrintable(descreverFoco(janela->activeFocusItem())));
    });
}

} // namespace zuna
