// The dependency setters view models share. A view model holds each store or
// controller it is given in a QPointer; a followed dependency also has one of its
// signals (usually `mudou`) drive a reaction of the view model, and the one it held
// before no longer does.
#pragma once

#include "ui/navegacao/escopo_app.h"

#include <QObject>
#include <QPointer>

namespace zuna {

// Stores `valor` and emits the view model's `mudou`.
template <typename Modelo, typename T>
void definirDependencia(Modelo *modelo, QPointer<T> &membro, T *valor) {
    membro = valor;
    Q_EMIT modelo->mudou();
}

// Stores `valor` and connects its `sinal` to `reacao` on the view model, after
// cutting every connection the previous object had to the view model. Returns
// false, changing nothing, when `valor` is the object already held.
template <typename Modelo, typename T, typename Sinal, typename Reacao>
bool trocarDependencia(Modelo *modelo, QPointer<T> &membro, T *valor, Sinal sinal, Reacao reacao) {
    if (membro == valor) {
        return false;
    }
    if (membro) {
        QObject::disconnect(membro, nullptr, modelo, nullptr);
    }
    membro = valor;
    if (valor) {
        QObject::connect(valor, sinal, modelo, reacao);
    }
    return true;
}

// Stores `valor`, forwarding its `sinal` to the view model's `mudou`; the same
// object again changes nothing.
template <typename Modelo, typename T>
void seguirDependencia(Modelo *modelo, QPointer<T> &membro, T *valor, void (T::*sinal)()) {
    if (trocarDependencia(modelo, membro, valor, sinal, &Modelo::mudou)) {
        Q_EMIT modelo->mudou();
    }
}

// Stores `valor` without following any of its signals; true when it changed.
template <typename T>
bool trocarDependencia(QPointer<T> &membro, T *valor) {
    if (membro == valor) {
        return false;
    }
    membro = valor;
    return true;
}

// Takes `escopo` as the view model's scope record and hands its services to
// `ligar` (an empty record when `escopo` is null), then emits the view model's
// `escopoMudou`. The record already held changes nothing.
template <typename Modelo, typename Ligar>
void definirEscopoModelo(Modelo *modelo, QPointer<EscopoApp> &membro, EscopoApp *escopo, Ligar ligar) {
    if (membro == escopo) {
        return;
    }
    membro = escopo;
    ligar(escopo ? escopo->servicos() : ServicosApp{});
    Q_EMIT modelo->escopoMudou();
}

} // namespace zuna
