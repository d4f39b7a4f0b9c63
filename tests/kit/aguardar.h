// Awaiting coroutines from a test: runs the event loop until the task ends, or
// fails the wait after `limiteMs`. A failure of the task is rethrown here.
#pragma once

#include "esperas_teste.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace zuna::teste {

class TempoEsgotado : public std::runtime_error {
public:
    TempoEsgotado() : std::runtime_error("o teste esperou demasiado por uma tarefa") {}
};

namespace detalhe {
template<typename T>
struct Estado {
    bool terminou = false;
    std::exception_ptr erro;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> valor{};
    QEventLoop *ciclo = nullptr;
};

template<typename T>
QCoro::Task<> correr(QCoro::Task<T> tarefa, std::shared_ptr<Estado<T>> estado) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await tarefa;
        } else {
            estado->valor.emplace(co_await tarefa);
        }
    } catch (...) {
        estado->erro = std::current_exception();
    }
    estado->terminou = true;
    if (estado->ciclo) {
        estado->ciclo->quit();
    }
}
} // namespace detalhe

// A task a test awaits is mostly a round trip to a loopback server, which the
// suite's parallel run can hold up for seconds.
template<typename T>
T aguardar(QCoro::Task<T> &&tarefa, int limiteMs = esperaLonga) {
    auto estado = std::make_shared<detalhe::Estado<T>>();
    auto corrida = detalhe::correr<T>(std::move(tarefa), estado);
    if (!estado->terminou) {
        QEventLoop ciclo;
        estado->ciclo = &ciclo;
        QTimer::singleShot(limiteMs, &ciclo, &QEventLoop::quit);
        ciclo.exec();
        estado->ciclo = nullptr;
    }
    if (!estado->terminou) {
        throw TempoEsgotado();
    }
    if (estado->erro) {
        std::rethrow_exception(estado->erro);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*estado->valor);
    }
}

// Runs the event loop for about `ms` (lets queued work and short timers fire).
inline void rodarCiclo(int ms = 0) {
    QEventLoop ciclo;
    QTimer::singleShot(ms, &ciclo, &QEventLoop::quit);
    ciclo.exec();
}

} // namespace zuna::teste
