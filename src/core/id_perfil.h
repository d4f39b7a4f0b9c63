// Which profile ids the device accepts. A profile's preference keys all begin
// "diduzivo.<id>.", and deleting a profile removes that whole prefix, so an id
// that names a device-level key family ("xtream", "perfis"…) or holds a dot
// would let stored or cloud data delete device keys. Such ids are refused.
#pragma once

#include <QString>
#include <QStringList>

namespace zuna {

// The first word of every device-level key family (`diduzivo.<família>…`).
const QStringList &familiasChavesAparelho();

// True for ids that cannot name a device-level family: not empty, no ".",
// not a family name (compared without case). `p1`, `p2`… and `__sem_conta__` pass.
bool idPerfilValido(const QString &id);

} // namespace zuna
