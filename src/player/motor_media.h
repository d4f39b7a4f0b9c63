// Start-up's media engine step and the one place that decides how the
// process's playback controller is built from what the runner offers.
#pragma once

#include "player/controlador_player.h"
#include "player/motor_mpv.h"

#include <functional>

class QNetworkAccessManager;

namespace zuna {

class ServicosNativos;

// Numbers cross libmpv in the C locale.
void inicializarMotorMedia();

// Opens the engine library on a background thread, once, so the first play
// need not wait for it. The first engine opens the library itself when nothing
// did, and checks that it speaks the client API this build was written for.
void abrirMotorMediaEmFundo();

// Calls `abrir` (the opening above, unless a test gives its own) on the
// process's first key, pointer or touch input after this is called, then stops
// watching. The library and the codec libraries it brings are some 40 MB of
// the process, and a start that is only left open on its home plays nothing;
// opening while the interface comes up would also hold the dynamic loader the
// interface needs. A user's first move comes well before the first play, so
// the library is still open by then. Returns the watcher (owned by `dono`).
QObject *abrirMotorMediaAoPrimeiroGesto(QObject *dono, std::function<void()> abrir = {});

// A picture when the runner's window draws with OpenGL; else decoding only.
MotorMpv::Saida saidaVideoDoAnfitriao(const ServicosNativos *servicos);

// The holder's factory: a controller over a fresh libmpv engine.
ControladorPlayer *criarControladorPlayer(const ServicosNativos *servicos, QNetworkAccessManager *rede);

} // namespace zuna
