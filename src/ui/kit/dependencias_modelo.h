// The dependency setters view models share. A view model holds each store or
// controller it is given in a QPointer; a followed dependency also has one of its
// signals (usually `mudou`) drive a reaction of the view model, and the one it held
// before no longer does.
#pragma once

#include "ui/kit/trocar_valor.h"
#include "ui/navegacao/escopo_app.h"

#include <QObject>
#include <QPointer>
#include <optional>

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

// Holds the store `valor` in `membro`, its `mudou` driving `reacao` on the view
// model; true when it changed.
template <typename Modelo, typename T, typename Reacao>
bool seguirLoja(Modelo *modelo, QPointer<T> &membro, T *valor, Reacao reacao) {
    return trocarDependencia(modelo, membro, valor, &T::mudou, reacao);
}

// Takes the scope record a view model is given. The same record again changes
// nothing (no value); a new one gives the services to take from it, all null
// when the record is cleared.
inline std::optional<ServicosApp> trocarEscopo(QPointer<EscopoApp> &membro, EscopoApp *valor) {
    if (!trocarDependencia(membro, valor)) {
        return std::nullopt;
    }
    return valor ? valor->servicos() : ServicosApp{};
}

// The same, for a view model that cannot derive from ModeloComEscopo (it already
// implements another QObject interface): hands the new record's services to
// `ligar`, then emits its `escopoMudou`.
template <typename Modelo, typename Ligar>
void definirEscopoModelo(Modelo *modelo, QPointer<EscopoApp> &membro, EscopoApp *escopo, Ligar ligar) {
    if (const auto servicos = trocarEscopo(membro, escopo)) {
        ligar(*servicos);
        Q_EMIT modelo->escopoMudou();
    }
}

} // namespace zuna
