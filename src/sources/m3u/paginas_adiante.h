// Memory a building thread is about to write for the first time, given its
// pages by the kernel on another thread beforehand. A page's first write costs
// the thread that makes it a few microseconds in the kernel (about 2.5 on a
// loaded host), and a large list's records, tables and texts take thousands
// of fresh pages while one thread sets the pace.
#pragma once

#include <cstddef>
#include <memory>

namespace zuna {

class PaginasAdiante {
public:
    PaginasAdiante();
    ~PaginasAdiante();
    PaginasAdiante(const PaginasAdiante &) = delete;
    PaginasAdiante &operator=(const PaginasAdiante &) = delete;

    // The pages of the `bytes` from `inicio` are made on an idle thread of the
    // pool, as a write would make them, with what they hold left as it is: a
    // range freed or reused meanwhile comes to no harm. Nothing is done when
    // no thread is idle or the system cannot do it.
    void pedir(const void *inicio, std::size_t bytes);
    // Waits until every range asked for so far is done: for tests.
    void esperar();

    // For storage filled from its start: asks for a stretch of pages ahead of
    // what is filled (`usado`), up to its end (`fim`), whenever what was
    // asked for is nearly reached. `ate` holds how far was asked for; room
    // that moved starts afresh.
    void avancar(const void *usado, const void *fim, const char *&ate);

private:
    struct Partilhado;
    std::shared_ptr<Partilhado> p_;
};

} // namespace zuna
