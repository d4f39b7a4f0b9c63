// The dependency setters the update view models share: each stores the object
// it is given and says the view model changed; a followed dependency also has its
// own change signal forwarded to the view model's `mudou`.
#pragma once

#include <QObject>
#include <QPointer>

namespace zuna {

// Stores `valor` and emits the view model's `mudou`.
template <typename Modelo, typename T>
void definirDependencia(Modelo *modelo, QPointer<T> &membro, T *valor) {
    membro = valor;
    Q_EMIT modelo->mudou();
}

// Stores `valor`, forwarding its `sinal` to the view model's `mudou` (and no
// longer the one it held before); the same object again changes nothing.
template <typename Modelo, typename T>
void seguirDependencia(Modelo *modelo, QPointer<T> &membro, T *valor, void (T::*sinal)()) {
    if (membro == valor) {
        return;
    }
    if (membro) {
        QObject::disconnect(membro, nullptr, modelo, nullptr);
    }
    membro = valor;
    if (membro) {
        QObject::connect(membro, sinal, modelo, &Modelo::mudou);
    }
    Q_EMIT modelo->mudou();
}

} // namespace zuna
