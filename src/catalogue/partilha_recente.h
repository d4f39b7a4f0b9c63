// A few values repeated over a whole load (quality labels, the lists of sources
// titles come from) held once: each value asked for is made the equal one among
// the last few met on this thread. Kept per thread, as readings and conversions
// run on several at once; a new value takes the place of the oldest when the
// handful kept is full, so a load's own values win.
#pragma once

#include <cstddef>
#include <vector>

namespace zuna {

// `Tipo` tells one kind of value from another of the same type, so each keeps
// its own handful. `guardar` gives what is kept of a value not met yet (a tight
// copy, say).
template <typename Tipo, typename T, std::size_t N = 16, typename Guardar>
T partilhaRecente(const T &valor, Guardar guardar) {
    thread_local std::vector<T> vistos;
    thread_local std::size_t seguinte = 0;
    for (const T &v : vistos) {
        if (v == valor) {
            return v;
        }
    }
    T novo = guardar(valor);
    if (vistos.size() < N) {
        vistos.push_back(novo);
    } else {
        vistos[seguinte] = novo;
        seguinte = (seguinte + 1) % N;
    }
    return novo;
}

} // namespace zuna
