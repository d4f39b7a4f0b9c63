// How a device and the time it was last seen are written, wherever devices are
// listed (the devices page of the player, the account service's portal).
#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace zuna {

class AppLocalizations;

// The label of a device class: a TV, a phone, a tablet, a computer, or a device.
Q_DECL_EXPORT QString rotuloClasseAparelho(const AppLocalizations &l, const std::optional<QString> &classe);
// The trimmed name; without one, the class's label and " · " with the trimmed model when there is one.
Q_DECL_EXPORT QString nomeAparelho(const AppLocalizations &l, const std::optional<QString> &nome,
                                   const std::optional<QString> &classe, const std::optional<QString> &modelo);
// "—" without an instant; just now under a minute (a future instant too), then
// whole minutes, whole hours, whole days.
Q_DECL_EXPORT QString textoVistoHa(const AppLocalizations &l, const std::optional<QDateTime> &quando, const QDateTime &agora);

} // namespace zuna
