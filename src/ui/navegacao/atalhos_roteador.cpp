/*
 * Gives the shortcuts callbacks that forward to the router.
 */
#include "ui/navegacao/atalhos_roteador.h"

#include "ui/navegacao/roteador.h"

#include <QPointer>

namespace zuna {

void ligarRoteador(AcoesAtalhos &acoes, Roteador *roteador) {
    // Once the router is destroyed this reads null, and the callbacks report an empty location or
    // do nothing.
    QPointer<Roteador> r(roteador);
    acoes.localizacao = [r] { return r ? r->localizacao() : QString(); };
    acoes.podeRetirar = [r] { return r && r->podeRetirar(); };
    acoes.retirarSePermitido = [r] {
        if (r) {
            r->retirarSePermitido();
        }
    };
    acoes.empurrar = [r](const QString &local) {
        if (r) {
            r->empurrar(local);
        }
    };
}

} // namespace zuna
