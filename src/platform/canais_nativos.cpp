#include "platform/canais_nativos.h"

namespace zuna {

FaltaTratadorNativo::FaltaTratadorNativo(const QString &canal, const QString &metodo)
    : std::runtime_error(QStringLiteral("sem tratador nativo para %1 no canal %2").arg(metodo, canal).toStdString()) {
}

FalhaNativa::FalhaNativa(const QString &codigo, const QString &mensagem)
    : std::runtime_error(QStringLiteral("falha nativa %1: %2").arg(codigo, mensagem).toStdString()), codigo_(codigo),
      mensagem_(mensagem) {
}

QCoro::Task<QVariant> CanalNativo::invocar(QString metodo, QVariant argumento) {
    if (!anfitriao_) {
        throw FaltaTratadorNativo(nome_, metodo);
    }
    // A copy: the handler may be replaced while the call waits.
    const TratadorCanal tratador = anfitriao_;
    auto resposta = tratador(metodo, argumento);
    const QVariant valor = co_await resposta;
    co_return valor;
}

QCoro::Task<QVariant> CanalNativo::receber(QString metodo, QVariant argumento) {
    if (!programa_) {
        throw FaltaTratadorNativo(nome_, metodo);
    }
    const TratadorCanal tratador = programa_;
    auto resposta = tratador(metodo, argumento);
    const QVariant valor = co_await resposta;
    co_return valor;
}

CanaisNativos &CanaisNativos::processo() {
    static CanaisNativos canais;
    return canais;
}

CanalNativo &CanaisNativos::canal(const QString &nome) {
    auto &c = canais_[nome];
    if (!c) {
        c = std::make_shared<CanalNativo>(nome);
    }
    return *c;
}

} // namespace zuna
