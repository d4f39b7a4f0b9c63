// A TMDB stand-in for loads and benchmarks: every name search finds one work
// named exactly as asked (its id drawn from the name), a person search finds
// three people (the name as asked, acting; "<name> Realizadora", directing;
// "<name> Argumentista", writing), and every details request of a film or
// series answers with a plot, artwork, two actors and two directors (one of
// them acting), a trailer, an age rating for Portugal, four streaming
// platforms, and a running time or a season count. Anything else (trending
// lists…) answers an empty result list.
#pragma once

#include "ambiente_teste.h"
#include "servidor_teste.h"

#include <memory>

namespace zuna::teste {

// The TMDB id the stand-in gives the work searched as `nome`.
qint64 idTmdbFalso(const QString &nome);

RespostaTeste responderTmdbFalso(const PedidoRecebido &pedido);

// A loopback server answering as above.
std::unique_ptr<ServidorTeste> criarTmdbFalso();

// A private environment whose program asks the stand-in above (with a key of
// the right form) and fetches TMDB artwork from `imagens`. The environment
// goes before the server.
struct AmbienteComTmdb {
    std::unique_ptr<ServidorTeste> tmdb = criarTmdbFalso();
    AmbienteTeste ambiente;

    explicit AmbienteComTmdb(const QString &imagens);
    ArmazemPreferencias &armazem() { return ambiente.armazem(); }
};

} // namespace zuna::teste
