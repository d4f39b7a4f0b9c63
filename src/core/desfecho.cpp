/*
 * Turns tasks, timers and other outcomes into one-shot results whose waiters wake through the
 * event loop. A task's runner, a timer or a watched outcome ends in concluir, where the first call
 * fixes the result and queues the signal that aguardar and quandoFeito wait for. The races build a
 * fresh outcome and bind their timers and watchers to it, so these go when it is destroyed.
 */
#include "core/desfecho.h"

#include <QCoroSignal>
#include <QTimer>

namespace zuna {

// utf8_ is built from texto(), which reads mensagem_, so mensagem_ must stay declared before it.
TempoEsgotado::TempoEsgotado(QString mensagem, std::chrono::milliseconds duracao)
    : mensagem_(std::move(mensagem)), duracao_(duracao), utf8_(texto().toUtf8()) {
}

QString TempoEsgotado::texto() const {
    return QStringLiteral("TempoEsgotado: ") + mensagem_;
}

bool Desfecho::concluir(std::exception_ptr falha) {
    if (feito_) {
        return false;
    }
    // Counting starts at 1, which leaves 0 for an outcome not yet decided.
    static quint64 decididos = 0;
    feito_ = true;
    ordem_ = ++decididos;
    falha_ = std::move(falha);
    // With this object as context, the queued call is dropped if the object is destroyed first.
    QMetaObject::invokeMethod(this, [this] { Q_EMIT terminou(); }, Qt::QueuedConnection);
    return true;
}

QCoro::Task<> Desfecho::aguardar(std::shared_ptr<Desfecho> desfecho) {
    if (!desfecho->feito_) {
        co_await qCoro(desfecho.get(), &Desfecho::terminou);
    }
    if (desfecho->falha_) {
        std::rethrow_exception(desfecho->falha_);
    }
}

namespace {
QCoro::Task<> correr(QCoro::Task<> tarefa, std::shared_ptr<Desfecho> resultado) {
    std::exception_ptr falha;
    try {
        co_await tarefa;
    } catch (...) {
        falha = std::current_exception();
    }
    resultado->concluir(falha);
}

// Runs `acao(d)` once `d` is done (on a later turn when it already is), while
// `contexto` exists; `contexto` keeps `d` alive.
template <typename F> void quandoFeito(const std::shared_ptr<Desfecho> &d, Desfecho *contexto, F acao) {
    contexto->manter(d);
    if (d->feito()) {
        QMetaObject::invokeMethod(contexto, [d, acao] { acao(d.get()); }, Qt::QueuedConnection);
        return;
    }
    // A shared pointer held by the connection would make the outcome own itself; manter already
    // keeps it alive.
    Desfecho *bruto = d.get();
    QObject::connect(bruto, &Desfecho::terminou, contexto, [bruto, acao] { acao(bruto); },
                     Qt::SingleShotConnection);
}
} // namespace

std::shared_ptr<Desfecho> acompanhar(QCoro::Task<> tarefa) {
    auto resultado = std::make_shared<Desfecho>();
    // The runner is eager; its frame lives until the task ends and keeps the result alive.
    correr(std::move(tarefa), resultado);
    return resultado;
}

std::shared_ptr<Desfecho> comLimite(std::shared_ptr<Desfecho> alvo, std::chrono::milliseconds limite,
                                    const QString &mensagem) {
    auto resultado = std::make_shared<Desfecho>();
    Desfecho *r = resultado.get();
    auto *temporizador = new QTimer(r);
    temporizador->setSingleShot(true);
    QObject::connect(temporizador, &QTimer::timeout, r, [r, limite, mensagem] {
        r->concluir(std::make_exception_ptr(TempoEsgotado(mensagem, limite)));
    });
    temporizador->start(limite);
    quandoFeito(alvo, r, [r, temporizador](Desfecho *a) {
        // If the deadline came first, the concluir below returns false and the timeout stands.
        temporizador->stop();
        r->concluir(a->falha());
    });
    return resultado;
}

std::shared_ptr<Desfecho> primeiroDe(std::shared_ptr<Desfecho> a, std::shared_ptr<Desfecho> b) {
    auto resultado = std::make_shared<Desfecho>();
    Desfecho *r = resultado.get();
    quandoFeito(a, r, [r](Desfecho *) { r->concluir(); });
    quandoFeito(b, r, [r](Desfecho *) { r->concluir(); });
    return resultado;
}

std::shared_ptr<Desfecho> aposDuracao(std::chrono::milliseconds duracao) {
    auto resultado = std::make_shared<Desfecho>();
    Desfecho *r = resultado.get();
    // The timer does not own the outcome: releasing its last pointer cancels the wait.
    QTimer::singleShot(duracao, r, [r] { r->concluir(); });
    return resultado;
}

} // namespace zuna
