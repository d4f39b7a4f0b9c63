// What travels in a cloud-sync exchange: the sections this device sends and the
// account's copies it gets back, each stamped with the time of its last change,
// and the profiles the account's other devices say they are showing.
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace zuna {

// The account-wide sections' profile id.
inline constexpr auto perfilConta = "_conta";

// One section: a profile's store, the profile list or the category choices.
struct ItemSincronizacao {
    QString perfilId;
    QString sufixo;
    // The section's own JSON document, as text.
    QString conteudo;
    // Epoch milliseconds of the section's last change.
    qint64 atualizadoEmMs = 0;

    bool operator==(const ItemSincronizacao &) const = default;
    nlohmann::ordered_json paraJson() const;
    // None for an entry that cannot be one section (a key missing or of another
    // type, a time that does not read, a profile id no profile may have).
    static std::optional<ItemSincronizacao> deJson(const nlohmann::ordered_json &j);
};

// A profile shown on another device of the account.
struct PerfilEmUso {
    QString perfilId;
    // Read, not kept by anyone yet.
    std::optional<QString> aparelho;

    bool operator==(const PerfilEmUso &) const = default;
};

struct RespostaSincronizacao {
    QList<ItemSincronizacao> itens;
    QList<PerfilEmUso> perfisEmUso;

    // `itens` must be a list (else ErroFormatoCatalogo); entries that cannot be
    // read are skipped, as are profiles in use under refused ids.
    static RespostaSincronizacao deJson(const nlohmann::ordered_json &j);
};

// `perfis_em_uso` of a reply, empty when absent or not a list.
QList<PerfilEmUso> lerPerfisEmUso(const nlohmann::ordered_json &j);

// "1970-01-01T00:00:00.000Z": UTC with milliseconds, as the service stores it.
QString instanteIso(qint64 ms);
// An ISO-8601 time with or without fraction and zone (none: UTC), a space
// allowed for the "T", read down to the millisecond: digits beyond it are cut,
// never rounded up, so a copy taken back is never later than the one sent.
std::optional<qint64> lerInstanteIso(const QString &texto);

} // namespace zuna
