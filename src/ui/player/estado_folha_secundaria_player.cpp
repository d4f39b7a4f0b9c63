/*
 * Works out how many cards fit across the sheet and how wide each is, and sets the drag limits
 * that close it.
 */
#include "ui/player/estado_folha_secundaria_player.h"

#include <algorithm>
#include <cmath>

namespace zuna {

int colunasFolhaSecundaria(double largura) {
    // A width of 400 gives 410 / 130 = 3.15, so 3 columns.
    const auto n = static_cast<int>(std::floor((largura + EstadoFolhaSecundariaPlayer::espaco) / 130.0));
    return std::clamp(n, 2, 5);
}

double larguraCartaoNivel2(double largura) {
    const int n = colunasFolhaSecundaria(largura);
    return (largura - (n - 1) * EstadoFolhaSecundariaPlayer::espaco) / n;
}

EstadoFolhaSecundariaPlayer::EstadoFolhaSecundariaPlayer(QObject *parent) : EstadoFecharPorArrasto(parent) {
    definirLimites(distanciaFecho, velocidadeFechoFolha, true);
}

} // namespace zuna
