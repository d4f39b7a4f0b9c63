// Small helpers around QCoro tasks: yielding a turn of the event loop, and
// starting a task nobody awaits without losing its failure.
#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

namespace zuna {

// The value of `futuro` once it is in, moved out of it. Awaiting the future
// itself hands over a copy, made on the awaiting thread: for a worker's large
// result (groups of a whole catalogue) that copy is long work on the
// interface thread and a second full copy in memory.
template<typename T>
QCoro::Task<T> resultadoMovido(QFuture<T> futuro) {
    QFuture<void> fim(futuro);
    co_await fim;
    T valor = futuro.takeResult();
    co_return valor;
}

// Completes on a later turn of the event loop.
QCoro::Task<> proximaVolta();

// Where failures of tasks started with `iniciarTarefa` go; the error logger
// installs itself here. Receives the error text and a stack (may be empty).
using GanchoErroAssincrono = std::function<void(const QString &erro, const QString &stack)>;
GanchoErroAssincrono definirGanchoAssincrono(GanchoErroAssincrono gancho);
void reportarErroAssincrono(std::exception_ptr erro);

// Runs `tarefa` to its end without an awaiting caller; a failure that escapes it
// reaches the asynchronous-error hook instead of vanishing.
void iniciarTarefa(QCoro::Task<> tarefa);
// Tasks started with `iniciarTarefa` on this thread that have not ended.
int tarefasEmCurso();
// Runs the event loop until every task started with `iniciarTarefa` on this
// thread has ended, for at most `limiteMs`; says whether they all did. For the
// application's end, once what they wait on has been ended: a task left
// suspended would keep what it holds past the objects it uses.
bool concluirTarefasEmCurso(int limiteMs);

// A one-shot completion several coroutines can wait for.
class Conclusao : public QObject {
    Q_OBJECT
public:
    bool feita() const { return feita_; }
    static std::shared_ptr<Conclusao> jaConcluida();
    // Marks it done on the next turn of the event loop and wakes every waiter.
    void concluir();
    // Completes once `concluir` has taken effect, never synchronously.
    static QCoro::Task<> aguardar(std::shared_ptr<Conclusao> conclusao);

Q_SIGNALS:
    void terminou();

private:
    bool feita_ = false;
    bool pedida_ = false;
};

// Text of an exception_ptr, for logs.
QString textoErro(std::exception_ptr erro);

} // namespace zuna
