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

inline constexpr qsizetype comprimentoMaximoIdPerfil = 64;

// True for ids of the shape profile ids have, which cannot name a device-level
// family: 1 to 64 ASCII letters, digits, "-" or "_" (no ".", "/", "\", no
// blanks or line breaks), not a family name (compared without case) and not
// "_conta", the cloud copy's account-level key. `p1`, `p2`… and `__sem_conta__` pass.
bool idPerfilValido(const QString &id);

} // namespace zuna
