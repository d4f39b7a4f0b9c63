/*
 * Stores a factor and emits the shared mudou signal, unless the new value compares equal to the
 * one already held.
 */
#include "core/ajustes_sessao_player.h"

namespace zuna {

void AjustesSessaoPlayer::definirPrimeiroFator(double fator) {
    if (fator == primeiroFator_) {
        return;
    }
    primeiroFator_ = fator;
    Q_EMIT mudou();
}

void AjustesSessaoPlayer::definirVelocidade(double velocidade) {
    if (velocidade == velocidade_) {
        return;
    }
    velocidade_ = velocidade;
    Q_EMIT mudou();
}

} // namespace zuna
