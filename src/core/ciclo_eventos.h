// Running this thread's event loop until something is done, for the
// application's end, where the loop no longer runs on its own.
#pragma once

#include <functional>

namespace zuna {

// Runs the event loop until `feito` holds, for at most `limiteMs`; says whether
// it does. False at once without an application object to run the loop.
bool processarEventosAte(const std::function<bool()> &feito, int limiteMs);

} // namespace zuna
