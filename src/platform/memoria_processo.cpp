#include "platform/memoria_processo.h"

#include <cstdlib> // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zuna {

void devolverMemoriaLivre() {
    // Under AddressSanitizer every block is its allocator's: the C library's
    // heaps hold nothing to give back, and the trim is their first use, which
    // the C library does not guard against two workers making at once.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    malloc_trim(0);
#endif
}

void fixarLimiteBlocosGrandes() {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    // At 4 MB the lists' storage is mapped on its own, while the many middle
    // sized blocks of a load keep reusing the heaps' pages: mapping those too
    // (the allocator's starting 128 kB) kept no less memory resident and cost
    // the load much more processor time in fresh pages.
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    // The top of a heap goes back once 1 MB of it lies free. Every worker
    // thread has a heap of its own, so at 4 MB a score of heaps each kept up
    // to that much after a load, and the saves that follow it filled fresh
    // pages beside them; at 1 MB the load takes no longer.
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
}

} // namespace zuna
