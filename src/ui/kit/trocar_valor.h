// The shape of a plain property's setter, shared by view models and items:
// the same value again changes and tells nothing; a new one is stored, any
// follow-up (a new layout, a repaint) runs, and then the change is told.
#pragma once

#include <QObject>
#include <utility>

namespace zuna {

template <typename Dono, typename T, typename U, typename Sinal, typename Depois>
bool trocarEAvisar(Dono *dono, T &membro, U &&valor, Sinal sinal, Depois depois) {
    if (membro == valor) {
        return false;
    }
    membro = std::forward<U>(valor);
    depois();
    Q_EMIT(dono->*sinal)();
    return true;
}

template <typename Dono, typename T, typename U, typename Sinal>
bool trocarEAvisar(Dono *dono, T &membro, U &&valor, Sinal sinal) {
    return trocarEAvisar(dono, membro, std::forward<U>(valor), sinal, [] {});
}

} // namespace zuna
