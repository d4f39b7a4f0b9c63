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
    // The allocator's own starting value, now fixed; the top of a heap goes
    // back once 4 MB of it lie free.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
#endif
}

} // namespace zuna
