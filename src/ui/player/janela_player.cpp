/*
 * Passes the player screen's full-screen requests to a `GestorJanela` and relays its changes as
 * `mudou` between `seguir` and `largar`. The manager is held weakly: without one, requests do
 * nothing and `ecraInteiro` is false.
 */
#include "ui/player/janela_player.h"

#include "core/gestor_janela.h"

namespace zuna {

JanelaPlayer::JanelaPlayer(QObject *parent) : QObject(parent), janela_(&GestorJanela::instancia()) {}

void JanelaPlayer::definirJanela(GestorJanela *janela) {
    // The old connection goes first, so a replaced manager no longer reaches `mudou` through it.
    QObject::disconnect(ligacao_);
    janela_ = janela;
    if (seguida_) {
        ligar();
    }
}

void JanelaPlayer::seguir() {
    if (!seguida_) {
        seguida_ = true;
        ligar();
    }
}

void JanelaPlayer::largar() {
    // A repeated call ends here, so the exit is scheduled once per `seguir`.
    if (!seguida_) {
        return;
    }
    seguida_ = false;
    QObject::disconnect(ligacao_);
    if (janela_) {
        janela_->agendarSaidaEcraInteiroDoPlayer();
    }
}

void JanelaPlayer::ligar() {
    if (janela_) {
        ligacao_ = connect(janela_.data(), &GestorJanela::ecraInteiroMudou, this, &JanelaPlayer::mudou);
    }
}

bool JanelaPlayer::ecraInteiro() const { return janela_ && janela_->ecraInteiro(); }

void JanelaPlayer::alternar() {
    if (janela_) {
        janela_->alternarEcraInteiro();
    }
}

void JanelaPlayer::sair() {
    if (janela_) {
        janela_->definirEcraInteiro(false);
    }
}

void JanelaPlayer::entrarAoReproduzir(bool pedido) {
    if (janela_) {
        janela_->entrarEcraInteiroDoPlayer(pedido);
    }
}

} // namespace zuna
