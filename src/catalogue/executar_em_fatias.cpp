#include "catalogue/executar_em_fatias.h"

#include "core/tarefas.h"

#include <QElapsedTimer>
#include <memory>

namespace zuna {

QCoro::Task<> executarEmFatias(PassoFatia passo, std::chrono::microseconds orcamento,
                               CronometroFatias cronometro) {
    // A monotonic stopwatch: the wall clock may jump, and tests move the injected one.
    if (!cronometro) {
        auto decorrido = std::make_shared<QElapsedTimer>();
        decorrido->start();
        cronometro = [decorrido] { return decorrido->nsecsElapsed(); };
    }
    const qint64 limiteNs = std::chrono::nanoseconds(orcamento).count();
    qint64 inicio = cronometro();
    while (passo()) {
        if (cronometro() - inicio >= limiteNs) {
            co_await proximaVolta();
            inicio = cronometro();
        }
    }
}

} // namespace zuna
