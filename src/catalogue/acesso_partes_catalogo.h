// The door through which the load, the TMDB record code and the refinement pass
// change the controller's load state, TMDB requests, refinement state, guide,
// connected sources, listing saves, record pass, panel requests and shared index. The
// controller has no public accessor that hands these parts out for change: only
// the code that includes this header reaches them (the load's free functions,
// the record and refinement code, and tests that set a state up).
#pragma once

#include "catalogue/controlador_catalogo.h"

namespace zuna {

class AcessoPartesCatalogo {
public:
    static EstadoCarregamento &carga(ControladorCatalogo &catalogo) { return catalogo.carga_; }
    static PedidosTmdb &pedidosTmdb(ControladorCatalogo &catalogo) { return catalogo.pedidosTmdb_; }
    static EstadoAfinacao &afinacao(ControladorCatalogo &catalogo) { return catalogo.afinacao_; }
    static EstadoGuia &guia(ControladorCatalogo &catalogo) { return catalogo.guia_.estado(); }
    static FontesLigadas &fontes(ControladorCatalogo &catalogo) { return catalogo.fontes_; }
    static CadeiasGravacao &gravacoes(ControladorCatalogo &catalogo) { return catalogo.gravacoes_; }
    static PassagemUnica &passagemFichas(ControladorCatalogo &catalogo) { return catalogo.passagemFichas_; }
    static AcessoIndiceTmdb &indiceTmdb(ControladorCatalogo &catalogo) { return catalogo.indiceTmdb_; }
    static PedidosPainel &painel(ControladorCatalogo &catalogo) { return catalogo.painel_; }
};

} // namespace zuna
