// The web portal under /account: the owner account (created on the first
// visit, signed in to afterwards), linking a device by its code, the lists,
// the devices and the account's settings. Pages are built on the server; the
// only script asks before a removal.
#pragma once

#include "servico_conta/contexto_conta.h"
#include "servico_conta/http_conta.h"

namespace zuna::conta {

// Whether the path belongs to the portal.
bool caminhoDoPortal(const QString &caminho);

// One request to the portal; the work of a page runs in one transaction.
RespostaHttpConta tratarPortal(ContextoConta &c, const PedidoHttpConta &pedido);

} // namespace zuna::conta
