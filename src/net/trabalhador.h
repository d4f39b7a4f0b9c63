// Running plain work on a short-lived worker thread and awaiting it from a
// coroutine; whatever the work throws reaches the awaiting side unchanged.
#pragma once

#include "core/tarefas.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace zuna {

template<typename T>
struct SaidaTrabalhador {
    std::optional<T> valor;
    std::exception_ptr erro;
};

// `fios`: the pool to run on (none: the global one).
template<typename F>
QCoro::Task<std::invoke_result_t<F>> emTrabalhador(F trabalho, QThreadPool *fios = nullptr) {
    using T = std::invoke_result_t<F>;
    auto envolvido = [trabalho = std::move(trabalho)]() mutable {
        SaidaTrabalhador<T> s;
        try {
            s.valor.emplace(trabalho());
        } catch (...) {
            s.erro = std::current_exception();
        }
        return s;
    };
    QFuture<SaidaTrabalhador<T>> futuro =
        QtConcurrent::run(fios ? fios : QThreadPool::globalInstance(), std::move(envolvido));
    // Taken out of the future, not copied from it on the awaiting thread.
    auto recebida = resultadoMovido(std::move(futuro));
    SaidaTrabalhador<T> saida = co_await recebida;
    if (saida.erro) {
        std::rethrow_exception(saida.erro);
    }
    co_return std::move(*saida.valor);
}

} // namespace zuna
