// A one-shot outcome (done, or failed with an error) that several coroutines
// can wait for, and the races built on it: whichever of a task and a deadline
// ends first decides.
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>
#include <exception>
#include <memory>
#include <vector>

namespace zuna {

// The error of an operation that took longer than it was allowed.
class TempoEsgotado : public std::exception {
public:
    TempoEsgotado(QString mensagem, std::chrono::milliseconds duracao);
    const QString &mensagem() const { return mensagem_; }
    std::chrono::milliseconds duracao() const { return duracao_; }
    // "TempoEsgotado: " followed by the message.
    QString texto() const;
    const char *what() const noexcept override { return utf8_.constData(); }

private:
    QString mensagem_;
    std::chrono::milliseconds duracao_;
    QByteArray utf8_;
};

class Desfecho : public QObject {
    Q_OBJECT
public:
    bool feito() const { return feito_; }
    // The failure it ended with; null when it succeeded or is not done.
    std::exception_ptr falha() const { return falha_; }
    // Raised for every outcome decided in the process: of two done outcomes,
    // the lower one was decided first.
    quint64 ordem() const { return ordem_; }
    // The first call decides; later ones are ignored (false). Waiters wake on a
    // later turn of the event loop, never inside this call.
    bool concluir(std::exception_ptr falha = nullptr);
    // Completes once it is done; rethrows its failure.
    static QCoro::Task<> aguardar(std::shared_ptr<Desfecho> desfecho);
    // Keeps `outro` alive as long as this one (the outcomes a race is made of).
    void manter(std::shared_ptr<Desfecho> outro) { mantidos_.push_back(std::move(outro)); }

Q_SIGNALS:
    void terminou();

private:
    bool feito_ = false;
    std::exception_ptr falha_;
    quint64 ordem_ = 0;
    std::vector<std::shared_ptr<Desfecho>> mantidos_;
};

// Runs `tarefa` to its end; its success or failure completes the result.
std::shared_ptr<Desfecho> acompanhar(QCoro::Task<> tarefa);

// The races below keep their inputs alive as long as their result lives.

// Ends as `alvo` ends, or fails with `TempoEsgotado(mensagem, limite)` once
// `limite` has passed first. `alvo` itself goes on.
std::shared_ptr<Desfecho> comLimite(std::shared_ptr<Desfecho> alvo, std::chrono::milliseconds limite,
                                    const QString &mensagem);

// Ends (successfully) as soon as either ends, whatever their outcome.
std::shared_ptr<Desfecho> primeiroDe(std::shared_ptr<Desfecho> a, std::shared_ptr<Desfecho> b);

// Done after `duracao`.
std::shared_ptr<Desfecho> aposDuracao(std::chrono::milliseconds duracao);

} // namespace zuna
