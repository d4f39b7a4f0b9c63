// Handing the process's free memory back to the system. A catalogue load and
// the saves after it free a great many small blocks at once; the C allocator
// keeps their room resident unless asked to give it back.
#pragma once

namespace zuna {

// Gives the free room at the ends and in the middle of the allocator's heaps
// back to the system; for after a phase that freed much. It can take some
// milliseconds: call it off the interface thread.
void devolverMemoriaLivre();

} // namespace zuna
