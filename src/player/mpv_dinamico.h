// libmpv is opened on first need rather than with the program image: the
// library and the codec libraries it brings are a large share of what the
// dynamic loader maps and binds at start, and a run that never plays needs
// none of them. The libmpv functions the engine calls are defined here and
// forward to the library once it is open.
#pragma once

#include <string>

namespace zuna {

// Starts opening libmpv on a background thread and returns at once (the
// first call only).
void abrirMpvEmFundo();

// Opens libmpv if nothing did yet (waiting for an opening in progress) and
// checks that it speaks the client API this build was written for. Throws
// ErroMotor with the reason when it cannot be used.
void exigirMpv();

} // namespace zuna
