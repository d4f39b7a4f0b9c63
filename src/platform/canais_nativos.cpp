/*
 * Carries calls over a named channel in both directions through one shared coroutine, `chamar`.
 * `invocar` gives it the host's handler and `receber` the program's, and a side without a handler
 * ends in an exception. `CanaisNativos` makes each channel on first request and holds it by name.
 */
#include "platform/canais_nativos.h"

namespace zuna {

FaltaTratadorNativo::FaltaTratadorNativo(const QString &canal, const QString &metodo)
    : std::runtime_error(QStringLiteral("sem tratador nativo para %1 no canal %2").arg(metodo, canal).toStdString()) {
}

FalhaNativa::FalhaNativa(const QString &codigo, const QString &mensagem)
    : std::runtime_error(QStringLiteral("falha nativa %1: %2").arg(codigo, mensagem).toStdString()), codigo_(codigo),
      mensagem_(mensagem) {
}

namespace {
// The handler goes in as a copy: the side may replace it while the call waits.
QCoro::Task<QVariant> chamar(TratadorCanal tratador, QString canal, QString metodo, QVariant argumento) {
    // Thrown inside the coroutine, so the caller meets it when awaiting the task and not at the
    // call itself.
    if (!tratador) {
        throw FaltaTratadorNativo(canal, metodo);
    }
    auto resposta = tratador(metodo, argumento);
    const QVariant valor = co_await resposta;
    co_return valor;
}
} // namespace

QCoro::Task<QVariant> CanalNativo::invocar(QString metodo, QVariant argumento) {
    return chamar(anfitriao_, nome_, std::move(metodo), std::move(argumento));
}

QCoro::Task<QVariant> CanalNativo::receber(QString metodo, QVariant argumento) {
    return chamar(programa_, nome_, std::move(metodo), std::move(argumento));
}

CanaisNativos &CanaisNativos::processo() {
    static CanaisNativos canais;
    return canais;
}

CanalNativo &CanaisNativos::canal(const QString &nome) {
    // A new name gets a null pointer here, filled in just below. The channel sits behind a shared
    // pointer, so references already handed out stay valid when the hash grows.
    auto &c = canais_[nome];
    if (!c) {
        c = std::make_shared<CanalNativo>(nome);
    }
    return *c;
}

} // namespace zuna
