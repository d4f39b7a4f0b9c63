// What the player needs to move between live channels, free of any view: the
// zapping order, the next source variant to try after a failure, and the
// hour texts of the guide sheet.
#pragma once

#include "catalogue/canal.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace zuna {

// The channels grouped by category: the groups in the order each category
// first appears, each keeping its channels' order (categories compared as exact texts).
Q_DECL_EXPORT std::vector<CanalPtr> ordemZapping(const std::vector<CanalPtr> &canais);

// The first variant, in the channel's order, whose address was not tried yet.
Q_DECL_EXPORT std::optional<VarianteCanal> primeiraVarianteNaoTentada(const QList<VarianteCanal> &variantes,
                                                                       const QSet<QString> &tentadas);

// "HH:mm" of the local time, on the 24-hour clock whatever the locale.
Q_DECL_EXPORT QString formatarHoraMinuto(const QDateTime &momento);
// "" without a start, the start alone without a stop, else "start – stop".
Q_DECL_EXPORT QString formatarIntervaloHoras(const std::optional<QDateTime> &inicio,
                                             const std::optional<QDateTime> &fim);

} // namespace zuna
