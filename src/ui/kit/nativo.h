// What the screens ask of the host's native code (QML singleton `Nativo`).
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zuna {

// Asks the platform for its on-screen keyboard picker ("mostrarSeletor" on
// diduzivo/teclado). A host without one (this build's) is no failure; a failure
// the native side reports is ignored; anything else reaches the caller.
QCoro::Task<> pedirSeletorTeclado();

class Q_DECL_EXPORT Nativo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit Nativo(QObject *pai = nullptr) : QObject(pai) {}
    // Not awaited: a failure goes to the error log.
    Q_INVOKABLE static void mostrarSeletorTeclado();
};

} // namespace zuna
