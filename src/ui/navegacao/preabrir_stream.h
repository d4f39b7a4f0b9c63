// Opening a stream while its player screen is still being built: the shared
// player starts on the address and the navigation to the player runs at once.
#pragma once

#include <QString>
#include <functional>

namespace zuna {

class GestorPlayer;

// `player` may be null (no shared player yet): then only `navegar` runs. An
// address that does not parse opens nothing; the navigation runs in every case.
void preabrirStreamENavegar(GestorPlayer *player, const std::function<void()> &navegar, const QString &endereco,
                            bool aoVivo = false);

} // namespace zuna
