#include "ui/player/estado_folha_secundaria_player.h"

#include <algorithm>
#include <cmath>

namespace zuna {

int colunasFolhaSecundaria(double largura) {
    const auto n = static_cast<int>(std::floor((largura + EstadoFolhaSecundariaPlayer::espaco) / 130.0));
    return std::clamp(n, 2, 5);
}

double larguraCartaoNivel2(double largura) {
    const int n = colunasFolhaSecundaria(largura);
    return (largura - (n - 1) * EstadoFolhaSecundariaPlayer::espaco) / n;
}

void EstadoFolhaSecundariaPlayer::definirAlturaEcra(double altura) {
    if (altura != alturaEcra_) {
        alturaEcra_ = altura;
        Q_EMIT alturaEcraMudou();
    }
}

void EstadoFolhaSecundariaPlayer::definirDeslocamento(double d) {
    if (d != deslocamento_) {
        deslocamento_ = d;
        Q_EMIT deslocamentoMudou();
    }
}

void EstadoFolhaSecundariaPlayer::arrastar(double dy) {
    definirDeslocamento(std::clamp(deslocamento_ + dy, 0.0, std::max(0.0, alturaEcra_)));
}

bool EstadoFolhaSecundariaPlayer::largar(double velocidade) {
    if (deslocamento_ > distanciaFecho || velocidade > velocidadeFecho) {
        Q_EMIT fechar();
        return true;
    }
    definirDeslocamento(0);
    return false;
}

} // namespace zuna
