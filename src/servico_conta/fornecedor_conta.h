// What the account's provider (reseller) shows its devices: short messages,
// each until a date, and a contact card. Both stay empty until the owner
// writes them in the portal; leaving the provider removes them with the lists
// the provider gave.
#pragma once

#include "servico_conta/contexto_conta.h"

#include <QList>
#include <QString>
#include <optional>

namespace zuna::conta {

struct MensagemConta {
    QString id;
    QString texto;
    qint64 criadaEm = 0;
    qint64 ate = 0;
};

struct CartaoRevendedor {
    QString nome;
    std::optional<QString> email;
    std::optional<QString> whatsapp;
    std::optional<QString> telegram;
    std::optional<QString> mensagem;
    std::optional<QString> logoUrl;
    std::optional<QString> capaUrl;
};

// Every message of the account, oldest first; `soEmVigor` keeps those whose
// date has not passed.
QList<MensagemConta> mensagensDaConta(ContextoConta &c, const QString &conta, bool soEmVigor);
// 400 `texto_invalido` (empty, over 500 characters) or `data_invalida` (not
// after now), 409 `limite_mensagens`.
MensagemConta adicionarMensagem(ContextoConta &c, const QString &conta, const QString &texto, qint64 ate);
void removerMensagem(ContextoConta &c, const QString &conta, const QString &id);

std::optional<CartaoRevendedor> cartaoDaConta(ContextoConta &c, const QString &conta);
// 400 `nome_invalido`, `endereco_invalido` (a logo or cover that is not http(s))
// or `texto_invalido` (a field over its length).
void definirCartao(ContextoConta &c, const QString &conta, const CartaoRevendedor &cartao);
void removerCartao(ContextoConta &c, const QString &conta);

// Leaves the provider: the card, the messages and the provider's lists go.
// False when the account had no provider (no card).
bool sairDoFornecedor(ContextoConta &c, const QString &conta);

} // namespace zuna::conta
