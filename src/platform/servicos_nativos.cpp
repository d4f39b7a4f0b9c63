/*
 * Registers services by name; registering again replaces the object but keeps its place.
 */
#include "platform/servicos_nativos.h"

namespace zuna {

void ServicosNativos::registar(const QString &nome, QObject *servico) {
    if (!servicos_.contains(nome)) {
        ordem_.append(nome);
    }
    servicos_.insert(nome, servico);
}

} // namespace zuna
