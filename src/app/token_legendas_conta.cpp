/*
 * Requests a device's subtitle token through the account client and checks the JSON reply step by
 * step, ending with none at the first part that is missing or malformed.
 */
#include "app/token_legendas_conta.h"

#include "account/account_api_exception.h"
#include "account/cliente_conta.h"

namespace zuna {

QCoro::Task<std::optional<TokenLegendas>> pedirTokenLegendas(std::shared_ptr<ClienteConta> cliente,
                                                             QString dispositivo) {
    nlohmann::ordered_json resposta;
    try {
        auto pedido = cliente->obter(ClienteConta::caminhoComConsulta(QStringLiteral("account-legendas-token"),
                                                                      {{QStringLiteral("device_id"), dispositivo}}));
        resposta = co_await std::move(pedido);
    } catch (const AccountApiException &) {
        co_return std::nullopt;
    }
    if (!resposta.is_object()) {
        co_return std::nullopt;
    }
    const auto conta = resposta.find("conta");
    if (conta == resposta.end() || !conta->is_object()) {
        co_return std::nullopt;
    }
    // Reads a field of `conta` as text: absent or null gives an empty string, and a non-string
    // value gives its JSON text, so 42 becomes "42".
    const auto texto = [&](const char *chave) -> QString {
        const auto it = conta->find(chave);
        if (it == conta->end() || it->is_null()) {
            return {};
        }
        return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
    };
    const QString token = texto("token");
    const QDateTime expira = QDateTime::fromString(texto("expira_em"), Qt::ISODateWithMs);
    // The raw field is looked up again because `texto` would turn a numeric token into text that
    // looks usable. A missing or unreadable expiry also rejects the reply, while a missing
    // `base_url` just stays empty.
    const auto valorToken = conta->find("token");
    if (valorToken == conta->end() || !valorToken->is_string() || token.isEmpty() || !expira.isValid()) {
        co_return std::nullopt;
    }
    co_return TokenLegendas{token, texto("base_url"), expira.toUTC()};
}

} // namespace zuna
