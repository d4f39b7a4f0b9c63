// The global shortcuts' navigation (back, Ctrl+F's search) acting on the router.
#pragma once

#include "ui/kit/atalhos_teclado.h"

namespace zuna {

class Roteador;

// Fills the location, pop and push members of `acoes` from `roteador`.
Q_DECL_EXPORT void ligarRoteador(AcoesAtalhos &acoes, Roteador *roteador);

} // namespace zuna
