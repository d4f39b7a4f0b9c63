// Sources as the device keeps them (`Fonte`) and as the account service lists
// them (`FonteDaConta`).
#pragma once

#include "net/json_catalogo.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace zuna {

struct Fonte {
    QString id;
    QString nome = QStringLiteral("Fonte");
    QString host;
    QString username;
    QString password;
    // Present: the source is an M3U list.
    std::optional<QString> m3uUrl;
    // The stored password (or M3U address) was sealed under a key this device
    // no longer holds: the source cannot connect until the user types it again.
    // Written back while flagged, the stored sealed value is kept.
    bool passwordEmFalta = false;

    bool operator==(const Fonte &) const = default;
    // What tells two records of the same source apart for a reload: id, host
    // (case, surrounding blanks and trailing "/" ignored), user name, password
    // and M3U address. Held in memory only: it carries the password.
    QString chaveComparacao() const;
    JsonCatalogo paraJson() const;
    static Fonte deJson(const JsonCatalogo &j);
};

struct FonteDaConta {
    QString id;
    QString nome = QStringLiteral("Fonte");
    QString servidor;
    QString utilizador;
    QString password;
    bool ligada = true;
    bool doProvider = false;
    std::optional<QString> m3uUrl;

    bool operator==(const FonteDaConta &) const = default;
    static FonteDaConta deJson(const JsonCatalogo &j);
};

// The two lists do not describe the same sources (order does not matter).
bool fontesMudaram(const QList<Fonte> &antes, const QList<Fonte> &depois);

// Same order; the switched-on and provider flags are left behind (callers filter first).
QList<Fonte> converterFontesDaConta(const QList<FonteDaConta> &fontes);

class ClienteFonte;
// The client of one source: an M3U client when a playlist address is given (any
// text, also an empty one), else a panel client. Nothing is validated here: the
// clients report their own failures.
std::unique_ptr<ClienteFonte> criarClienteFonte(const std::optional<QString> &m3uUrl, const QString &servidor,
                                                const QString &utilizador, const QString &password);

} // namespace zuna
