// A stand-in program image for the runner's own tests: it takes the window as
// the runner hands it over and does nothing else, so what the test sees is the
// runner's doing alone.
#include "platform/anfitriao.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT int zunaEntrada(zuna::Anfitriao *anfitriao) {
    return anfitriao && anfitriao->janela ? zuna::continuarEmExecucao : 1;
}
