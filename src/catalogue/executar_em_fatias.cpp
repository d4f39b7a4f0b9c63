#include "catalogue/executar_em_fatias.h"

#include "core/tarefas.h"

#include <QElapsedTimer>

namespace zuna {

QCoro::Task<> executarEmFatias(PassoFatia passo, std::chrono::microseconds orcamento) {
    // A monotonic stopwatch: the wall clock may jump, and tests move the injected one.
    QElapsedTimer cronometro;
    cronometro.start();
    const qint64 limiteNs = std::chrono::nanoseconds(orcamento).count();
    while (passo()) {
        if (cronometro.nsecsElapsed() >= limiteNs) {
            co_await proximaVolta();
            cronometro.restart();
        }
    }
}

} // namespace zuna
