// Plain work over a range cut into contiguous parts done side by side on the
// worker pool, for a worker that must hand back one finished result (a
// listing's groups) and would otherwise run it all on one core.
#pragma once

#include <QFuture>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <vector>

namespace zuna {

// How many parts `n` items make when no part may hold fewer than `minimo`:
// one per core at most, and one when the range is small.
inline std::size_t partesPara(std::size_t n, std::size_t minimo) {
    const auto fios = static_cast<std::size_t>(std::max(1, QThread::idealThreadCount()));
    return std::clamp<std::size_t>(n / std::max<std::size_t>(minimo, 1), 1, fios);
}

// Calls `fazer(parte, inicio, fim)` for the `partes` contiguous slices of
// [0, n), in order of position, the calling thread doing the first and the
// pool the others; returns when all are done. A pool thread may call it: a
// waiting pool thread gives its place up (or runs the part itself when no
// thread took it yet). The failure of the earliest part that failed is raised
// here, as if the parts had run one after the other.
template <typename F> void emPartes(std::size_t n, std::size_t partes, F fazer) {
    partes = std::max<std::size_t>(partes, 1);
    std::vector<std::exception_ptr> erros(partes);
    auto parte = [&](std::size_t p) {
        try {
            fazer(p, n * p / partes, n * (p + 1) / partes);
        } catch (...) {
            erros[p] = std::current_exception();
        }
    };
    std::vector<QFuture<void>> outras;
    outras.reserve(partes - 1);
    for (std::size_t p = 1; p < partes; ++p) {
        outras.push_back(QtConcurrent::run([&parte, p] { parte(p); }));
    }
    parte(0);
    for (QFuture<void> &f : outras) {
        f.waitForFinished();
    }
    for (const std::exception_ptr &erro : erros) {
        if (erro) {
            std::rethrow_exception(erro);
        }
    }
}

} // namespace zuna
