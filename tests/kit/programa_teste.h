// Starting the real program against fake sources: its sources stored where it
// looks for them at start (sealed with the key beside its preference store),
// and the welcome already seen, so it opens the linking screen and loads them.
#pragma once

#include "sources/fonte.h"

#include <QList>

namespace zuna::teste {

class AmbienteTeste;
class PainelFalso;

// Stores `fontes` as the user's sources of the environment's program.
void guardarFontesDoPrograma(AmbienteTeste &ambiente, const QList<Fonte> &fontes);

// A panel source on `painel`, with the user name "u" unless another is given.
Fonte fonteDoPainel(const QString &id, const PainelFalso &painel, const QString &password = QStringLiteral("p"),
                    const QString &utilizador = QStringLiteral("u"));

} // namespace zuna::teste
