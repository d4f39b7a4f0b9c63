// What the account tests share: a client of the fake service, JSON compared as
// text and the account failure a call must raise.
#pragma once

#include "account/account_api_exception.h"
#include "account/cliente_conta.h"
#include "aguardar.h"
#include "servico_conta_falso.h"
#include "utilitarios_teste.h"

#include <QString>
#include <nlohmann/json.hpp>

namespace zuna::teste {

// A client of the fake service, without the gateway key.
inline OpcoesClienteConta opcoesPara(const ServicoContaFalso &falso) {
    OpcoesClienteConta o;
    o.endereco = falso.endereco();
    o.chavePublica = QString();
    return o;
}

// Key order counts, and a failed comparison shows both texts.
inline QString js(const nlohmann::ordered_json &valor) {
    return QString::fromStdString(valor.dump());
}

template <typename T> AccountApiException falhaConta(QCoro::Task<T> &&tarefa) {
    return falhaDe<AccountApiException>([&tarefa] { aguardar(std::move(tarefa)); });
}

} // namespace zuna::teste
