// The account's subtitle token, asked of the account service for this device.
// Here, in the composition root, because it joins the account client with the
// player's subtitle records, and neither layer may include the other.
#pragma once

#include "player/cliente_open_subtitles.h"

#include <QCoroTask>
#include <memory>
#include <optional>

namespace zuna {

class ClienteConta;

// None for an answer without a usable token and for the service's own errors;
// other failures pass on.
QCoro::Task<std::optional<TokenLegendas>> pedirTokenLegendas(std::shared_ptr<ClienteConta> cliente,
                                                             QString dispositivo);

} // namespace zuna
