// A serial queue of asynchronous writes, one per preference-backed store: a task
// starts only after the previous one has ended, and a failed task neither stops
// nor delays the ones behind it. Only its own caller learns of its failure.
#pragma once

#include "core/tarefas.h"

#include <QCoroTask>
#include <functional>
#include <memory>
#include <type_traits>

namespace zuna {

template<typename T>
struct ResultadoTarefa;
template<typename T>
struct ResultadoTarefa<QCoro::Task<T>> {
    using tipo = T;
};

// Counts one write from the moment it is asked for to its end, however it
// ends: the exit waits for every one (FilaGravacoes::concluirPendentes). Held by
// the queue's tasks and by writes chained another way (the catalogue's saves).
class GravacaoPendente {
public:
    GravacaoPendente();
    ~GravacaoPendente();
    GravacaoPendente(const GravacaoPendente &) = delete;
    GravacaoPendente &operator=(const GravacaoPendente &) = delete;
};

class FilaGravacoes {
public:
    FilaGravacoes();

    // Queues `tarefa`; the returned task completes with the task's own result or
    // failure. The task never starts inside this call, only on a later turn.
    template<typename F>
    auto enfileirar(F tarefa) -> std::invoke_result_t<F> {
        auto anterior = ultima_;
        auto minha = std::make_shared<Conclusao>();
        ultima_ = minha;
        return executar(std::move(anterior), std::move(minha), std::move(tarefa));
    }

    // Completes once every task queued so far has ended (readers wait on this).
    QCoro::Task<> aguardar() const;

    // Writes of the process that have not ended yet, also those whose queue
    // or store is already gone.
    static int pendentesNoProcesso();
    // Turns the event loop until every write of the process has ended
    // (true) or `limiteMs` has passed (false). For the end of the program: a
    // write queued in its last turns still reaches its store, and no task is
    // left suspended once the event loop stops for good.
    static bool concluirPendentes(int limiteMs);

private:
    template<typename F>
    static auto executar(std::shared_ptr<Conclusao> anterior, std::shared_ptr<Conclusao> minha, F tarefa)
        -> std::invoke_result_t<F> {
        // Tasks start at once, so this counts from the call of enfileirar.
        const GravacaoPendente pendente;
        co_await Conclusao::aguardar(anterior);
        try {
            if constexpr (std::is_void_v<typename ResultadoTarefa<std::invoke_result_t<F>>::tipo>) {
                co_await tarefa();
                minha->concluir();
                co_return;
            } else {
                auto resultado = co_await tarefa();
                minha->concluir();
                co_return resultado;
            }
        } catch (...) {
            minha->concluir();
            throw;
        }
    }

    std::shared_ptr<Conclusao> ultima_;
};

} // namespace zuna
