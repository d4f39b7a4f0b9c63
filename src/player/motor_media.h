// Start-up's media engine step and the one place that decides how the
// process's playback controller is built from what the runner offers.
#pragma once

#include "player/controlador_player.h"
#include "player/motor_mpv.h"

class QNetworkAccessManager;

namespace zuna {

class ServicosNativos;

// Numbers cross libmpv in the C locale.
void inicializarMotorMedia();

// Opens the engine library on a background thread, once, so the first play
// need not wait for it. Opening it while the interface comes up would hold the
// dynamic loader the interface needs, so the root state calls this once the
// catalogue is in. The first engine opens the library itself when nothing did,
// and checks that it speaks the client API this build was written for.
void abrirMotorMediaEmFundo();

// A picture when the runner's window draws with OpenGL; else decoding only.
MotorMpv::Saida saidaVideoDoAnfitriao(const ServicosNativos *servicos);

// The holder's factory: a controller over a fresh libmpv engine.
ControladorPlayer *criarControladorPlayer(const ServicosNativos *servicos, QNetworkAccessManager *rede);

} // namespace zuna
