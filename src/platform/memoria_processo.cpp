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

} // namespace zuna
