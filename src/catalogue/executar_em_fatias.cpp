#include "catalogue/executar_em_fatias.h"

#include "core/tarefas.h"

#include <QElapsedTimer>
#include <algorithm>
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
    // The loop is handed back before the step that would cross the slice's end,
    // not after it: the longest recent step stands for the next one. The slice
    // ends a little before the budget, since the loop's own turn (timers,
    // input, painting) and a step slower than the ones before it also count
    // towards how long the interface waits.
    const qint64 limiteNs = std::chrono::nanoseconds(orcamento).count();
    const qint64 fimFatiaNs = limiteNs - limiteNs / 8;
    qint64 inicio = cronometro();
    qint64 antes = inicio;
    qint64 maiorPasso = 0;
    while (passo()) {
        const qint64 agora = cronometro();
        maiorPasso = std::max(maiorPasso, agora - antes);
        antes = agora;
        if (agora - inicio + maiorPasso > fimFatiaNs) {
            co_await proximaVolta();
            inicio = cronometro();
            antes = inicio;
            // A long step weighs on the next slices too, fading as shorter ones follow.
            maiorPasso /= 2;
        }
    }
    // What the caller does after the pass starts a slice of its own when this one
    // has already spent most of the budget.
    if (cronometro() - inicio >= limiteNs / 2) {
        co_await proximaVolta();
    }
}

} // namespace zuna
