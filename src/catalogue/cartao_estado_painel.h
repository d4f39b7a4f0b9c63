// What the account status card of the profile picker says: short texts, each
// with a severity, in the order the card shows them.
#pragma once

#include "sources/xtream/info_conta_painel.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace zuna {

class AppLocalizations;

enum class GravidadeEstado { erro, aviso, neutro };

struct ItemEstadoPainel {
    QString texto;
    GravidadeEstado gravidade = GravidadeEstado::neutro;
    bool operator==(const ItemEstadoPainel &) const = default;
};

struct EntradaCartaoEstado {
    bool catalogoPublicado = false;            // a catalogue was published in this process
    std::optional<InfoContaPainel> conta;     // the last load's account record
    QList<QPair<QString, std::optional<QDateTime>>> fontesExpiradas; // by name ("Lista" when unnamed)
    std::optional<QDateTime> ligadoEm;        // last successful connection
};

// The card's items; empty means the card takes no space. `agora` is the local time now.
QList<ItemEstadoPainel> itensCartaoEstadoPainel(const EntradaCartaoEstado &entrada, const QDateTime &agora,
                                                const AppLocalizations &mensagens);

// The separator between two items: a middle dot between two double spaces.
inline const QString separadorCartaoEstado = QStringLiteral("  \u00B7  ");

// The colour of a severity: error #FF3B5C, warning #F5B301, neutral #8792AD.
QString corGravidade(GravidadeEstado gravidade);

} // namespace zuna
