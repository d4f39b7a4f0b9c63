// How long a test waits for what it expects. A QTRY_* check or a spy's wait
// keeps Qt's own limit (5 s): what the program does at once in a test takes
// milliseconds, and a check that holds returns as soon as it does.
#pragma once

namespace zuna::teste {

// For the few waits on work that is truly slow on a busy machine: a child
// process starting, a window shown and a first frame drawn under software GL,
// a whole screen loaded, a loopback server's reply while the suite runs in
// parallel. Named at each such wait, so a slow wait is always a chosen one.
inline constexpr int esperaLonga = 20000;

} // namespace zuna::teste
