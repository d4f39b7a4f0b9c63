// The watchdog of a first catalogue load: a panel that stops sending would
// otherwise keep the start waiting for ever. It only observes: the load goes
// on after a time-out and still installs its catalogue when it ends.
#pragma once

#include "core/desfecho.h"

#include <QDateTime>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zuna {

class Relogio;

struct OpcoesVigia {
    const Relogio *relogio = nullptr; // none: the system clock
    std::chrono::milliseconds tique{5000};
    std::chrono::milliseconds semDados{240'000};
    std::chrono::milliseconds tecto{2'700'000};
};

// The last time any download received data; none before the first.
using UltimaAtividade = std::function<std::optional<QDateTime>()>;

// Ends as `alvo` ends, or fails with `TempoEsgotado` ("o painel deixou de
// enviar dados", 240 s) at the first tick that finds no data for 240 s since
// the later of the start and the last activity, or ("a ligação passou do
// tecto", 2,700 s) at the first tick 2,700 s after the start.
std::shared_ptr<Desfecho> vigiarCarregamento(UltimaAtividade ultimaAtividade, std::shared_ptr<Desfecho> alvo,
                                             OpcoesVigia opcoes = {});

} // namespace zuna
