// The program image's exported entry point, looked up by the runner.
#include "core/arranque.h"
#include "core/registo_erros.h"
#include "platform/anfitriao.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT int zunaEntrada(zuna::Anfitriao *anfitriao) {
    if (!anfitriao) {
        return 1;
    }
    return zuna::entrada(*anfitriao);
}

// The main thread's error listener: the runner reports errors escaping event
// handlers here as (error, stack).
extern "C" Q_DECL_EXPORT void zunaErroPrincipal(const char *erro, const char *stack) {
    zuna::reportarErroPrincipal({QString::fromUtf8(erro), QString::fromUtf8(stack)});
}
