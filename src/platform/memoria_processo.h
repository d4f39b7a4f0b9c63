// Handing the process's free memory back to the system. A catalogue load and
// the saves after it free a great many small blocks at once; the C allocator
// keeps their room resident unless asked to give it back.
#pragma once

namespace zuna {

// Gives the free room at the ends and in the middle of the allocator's heaps
// back to the system; for after a phase that freed much. It can take some
// milliseconds: call it off the interface thread.
void devolverMemoriaLivre();

// Keeps every large block (a download, a list's storage) in a mapping of its
// own, given back the moment it is freed. By default the C allocator raises
// that size each time such a block is freed, so after the first load the next
// ones come from its heaps and stay resident once gone. Call it first thing in
// the process, before any thread allocates.
void fixarLimiteBlocosGrandes();

// Makes the heaps the process's worker threads will take, each with all its
// room open from the start, so that a thread filling its heap does not change
// the process's memory map a page at a time while the others fault in pages.
// Call it early, before the worker threads start; their pages stay untouched
// until used.
void prepararHeapsDosFios();

} // namespace zuna
