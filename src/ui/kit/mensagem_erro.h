// The one mapping from any failure to the sentence a user reads, so a given
// failure reads the same on every screen (the failure's own text for
// diagnostics, `textoFalha`, is the network layer's). Neither ever carries
// credentials, keys or an address's path.
#pragma once

#include "net/falha_servico.h"

#include <QString>
#include <exception>

namespace zuna {

class AppLocalizations;

// Never fails: an unknown kind of failure (a time-out, a socket error, a plain
// text thrown) reads as the generic failure text with its own description.
QString mensagemErro(const AppLocalizations &l, std::exception_ptr falha);

// The sentence for a service's failure, chosen by its kind and origin alone.
QString mensagemFalha(const AppLocalizations &l, const FalhaServico &f);

} // namespace zuna
