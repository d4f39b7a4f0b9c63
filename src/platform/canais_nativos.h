// Named message channels between the program and native code of its host: a
// method name and an argument, answered asynchronously, in either direction.
// The host may serve a channel with a handler of its own; this build's host
// serves none, so every call from the program ends with FaltaTratadorNativo
// and each caller decides whether that matters.
#pragma once

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>

namespace zuna {

namespace nomesCanais {
inline constexpr auto ligacaoProfunda = "diduzivo/deeplink";
inline constexpr auto player = "diduzivo/player";
inline constexpr auto teclado = "diduzivo/teclado";
inline constexpr auto watchNext = "diduzivo/watchnext";
} // namespace nomesCanais

// Nobody answers the method on that side of the channel.
class FaltaTratadorNativo : public std::runtime_error {
public:
    FaltaTratadorNativo(const QString &canal, const QString &metodo);
};

// The other side answered with a failure of its own.
class FalhaNativa : public std::runtime_error {
public:
    FalhaNativa(const QString &codigo, const QString &mensagem);
    QString codigo() const { return codigo_; }
    QString mensagem() const { return mensagem_; }

private:
    QString codigo_;
    QString mensagem_;
};

// One side's handler: the method and its argument in, the answer out (throws
// FalhaNativa for a failure it reports).
using TratadorCanal = std::function<QCoro::Task<QVariant>(QString metodo, QVariant argumento)>;

class CanalNativo {
public:
    explicit CanalNativo(QString nome) : nome_(std::move(nome)) {}
    QString nome() const { return nome_; }

    // Program to host. Throws FaltaTratadorNativo when the host serves no handler.
    QCoro::Task<QVariant> invocar(QString metodo, QVariant argumento = {});
    // Host to program: how the host delivers a call; FaltaTratadorNativo without a program handler.
    QCoro::Task<QVariant> receber(QString metodo, QVariant argumento = {});

    void definirTratadorAnfitriao(TratadorCanal tratador) { anfitriao_ = std::move(tratador); }
    void definirTratador(TratadorCanal tratador) { programa_ = std::move(tratador); }
    void removerTratador() { programa_ = nullptr; }
    bool temTratador() const { return static_cast<bool>(programa_); }

private:
    QString nome_;
    TratadorCanal anfitriao_;
    TratadorCanal programa_;
};

// The process's channels by name, made on first use.
class CanaisNativos {
public:
    static CanaisNativos &processo();
    CanalNativo &canal(const QString &nome);

private:
    QHash<QString, std::shared_ptr<CanalNativo>> canais_;
};

} // namespace zuna
