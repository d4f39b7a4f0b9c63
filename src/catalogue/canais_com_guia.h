// The channel list as the guide shows it at one instant.
#pragma once

#include "catalogue/canal.h"
#include "sources/guide/janela_guia.h"

#include <vector>

namespace zuna {

// Every channel the window knows becomes a copy with `guiaDoCanal` of this
// instant; the others are kept as they are.
std::vector<CanalPtr> canaisComGuia(const std::vector<CanalPtr> &canais, const JanelaGuia &janela,
                                    qint64 agoraMs);

} // namespace zuna
