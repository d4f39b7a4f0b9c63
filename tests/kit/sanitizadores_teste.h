// Put in front of every test source and of the runner's sources by
// zuna_fixar_gl_sanitizadores() (cmake/ZunaModulo.cmake), in sanitizer builds only.
//
// Mesa's software GL driver keeps a few small allocations to the end and is
// unloaded when the display closes, before the leak check runs: its frames then
// have no module and no suppression can name them. Loading it once more with
// RTLD_NODELETE keeps it mapped to the end, so scripts/lsan.supp can.
#pragma once

#if defined(__SANITIZE_ADDRESS__) && defined(ZUNA_PASTA_DRI)
#include <dlfcn.h>

namespace zuna::teste::detalhe {
inline void *const controladorGlFixo =
    dlopen(ZUNA_PASTA_DRI "/swrast_dri.so", RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
} // namespace zuna::teste::detalhe
#endif
