// The reseller card of an account (name, contacts, a short message, logo and
// cover), its request to the account service and a process-wide cache of the
// last answer for 30 minutes, kept per device and per signed-in account.
#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace zuna {

class ClienteConta;
class Relogio;

struct CartaoFornecedor {
    QString nome;
    // Empty when the reply has none.
    QString email;
    std::optional<QString> whatsapp;
    std::optional<QString> telegram;
    std::optional<QString> mensagem;
    std::optional<QString> logoUrl;
    std::optional<QString> capaUrl;

    bool operator==(const CartaoFornecedor &) const = default;

    // `nome` must be a text; every other key may be missing or null, and
    // present it must be a text (else a format error).
    static CartaoFornecedor deJson(const nlohmann::ordered_json &j);

    // The messenger's click-to-chat address for the digits of `whatsapp`; none
    // without the field or without a digit in it.
    std::optional<QUrl> ligacaoWhatsapp() const;
    // The messenger's address for the handle in `telegram` ("@" removed,
    // trimmed); the handle is one encoded path segment, so the reseller's text
    // can never choose another host, path or query. None without a handle.
    std::optional<QUrl> ligacaoTelegram() const;
    // "mailto:" and the address, encoded so that the text cannot add headers
    // or recipients; none when `email` is blank or is not one plain address.
    std::optional<QUrl> ligacaoEmail() const;
    // The logo and cover addresses when they are http(s) addresses; anything
    // else (a local file, a resource) is never loaded.
    std::optional<QUrl> enderecoLogo() const;
    std::optional<QUrl> enderecoCapa() const;
};

// Up to two upper-case initials of the reseller's name ("Nova Tv Max" → "NT").
QString iniciaisFornecedor(const QString &nome);

// Whether `url` is one of the contact addresses the card builds (the two
// messengers' https hosts, or mailto:). Contacts open only through this check.
bool ligacaoContactoPermitida(const QUrl &url);

// GET account-reseller-card for the device. The card, or none when the account
// has no reseller ("sem_revendedor"); both answers are cached for (`conta`,
// device id). Every other failure reaches the caller and leaves the cache as
// it was. `conta`: the signed-in account the answer belongs to ("" for none).
QCoro::Task<std::optional<CartaoFornecedor>> pedirCartaoFornecedor(ClienteConta &cliente, QString idAparelho,
                                                                   QString conta = {});
// The cached answer when it is for the same account and device and younger
// than 30 minutes, without a request; else `pedirCartaoFornecedor`.
QCoro::Task<std::optional<CartaoFornecedor>> obterCartaoFornecedor(ClienteConta &cliente, QString idAparelho,
                                                                   QString conta = {});
// Sign-out or another account: the cached answer is dropped.
void esquecerCartaoFornecedor();
// The clock the cache measures its age by (null: the system clock).
void definirRelogioCartaoFornecedor(const Relogio *relogio);

} // namespace zuna
