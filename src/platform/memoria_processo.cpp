#include "platform/memoria_processo.h"

#include <cstdlib> // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zuna {

void devolverMemoriaLivre() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace zuna
