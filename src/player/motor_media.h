// Start-up's media engine step and the one place that decides how the
// process's playback controller is built from what the runner offers.
#pragma once

#include "player/controlador_player.h"
#include "player/motor_mpv.h"

class QNetworkAccessManager;

namespace zuna {

class ServicosNativos;

// Numbers cross libmpv in the C locale; the engine library must speak the
// client API this build was written for. Throws ErroMotor otherwise.
void inicializarMotorMedia();

// A picture when the runner's window draws with OpenGL; else decoding only.
MotorMpv::Saida saidaVideoDoAnfitriao(const ServicosNativos *servicos);

// The holder's factory: a controller over a fresh libmpv engine.
ControladorPlayer *criarControladorPlayer(const ServicosNativos *servicos, QNetworkAccessManager *rede);

} // namespace zuna
