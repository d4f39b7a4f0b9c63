// Long catalogue work on the interface thread, cut into slices that hand the
// event loop back whenever the time budget of a slice is spent, so input,
// painting and network replies keep flowing during a big pass.
#pragma once

#include <QCoroTask>
#include <chrono>
#include <functional>

namespace zuna {

// One small unit of a lazily produced sequence; false once the sequence ended.
// Producers keep their units small (for example 256 items), since the clock is
// only read between units.
using PassoFatia = std::function<bool()>;

inline constexpr std::chrono::microseconds kOrcamentoFatia{8000};

// A monotonic stopwatch in nanoseconds; empty means the process's own.
using CronometroFatias = std::function<qint64()>;

// Runs `passo` until it says the sequence ended, waiting for a zero-delay timer
// whenever the next step would end past seven eighths of `orcamento` since the
// last wait (judged by the longest recent step), and once more at the end when the
// last slice spent half the budget. Failures of a step pass on.
QCoro::Task<> executarEmFatias(PassoFatia passo, std::chrono::microseconds orcamento = kOrcamentoFatia,
                               CronometroFatias cronometro = {});

} // namespace zuna
