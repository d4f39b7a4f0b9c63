// The names of the player screen's deadlines on its one agenda: its parts mark
// and cancel their own by these, and deadlines due at the same moment run in
// this order.
#pragma once

namespace zuna {

enum PrazoEcraPlayer : int {
    ocultar,
    retorno,
    digitosPrazo,
    supervisao,
    progressoPrazo,
    aspetoPrazo,
    rotuloSaltoPrazo,
    cursor,
    toqueSimples
};

} // namespace zuna
