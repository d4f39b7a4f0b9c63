#include "ui/kit/modelo_com_escopo.h"

#include "ui/kit/dependencias_modelo.h"

namespace zuna {

void ModeloComEscopo::definirEscopo(EscopoApp *escopo) {
    if (const auto servicos = trocarEscopo(escopo_, escopo)) {
        tomarServicos(*servicos);
        Q_EMIT escopoMudou();
    }
}

} // namespace zuna
