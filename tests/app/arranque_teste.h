// The stores start-up hands to the root state, made over a test's preference
// store, for tests of the root state and of the screens that read its scope.
#pragma once

#include "profiles/lista_favoritos.h"
#include "profiles/lista_perfis.h"
#include "profiles/progresso_visualizacao.h"
#include "aguardar.h"
#include "app/arranque.h"
#include "catalogue/carga_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/ligacao_fontes.h"
#include "core/definicoes.h"
#include "core/relogio.h"
#include "l10n/controlador_idioma.h"
#include "player/services/armazem_metricas_player.h"

namespace zuna::teste {

struct ArranqueTeste {
    explicit ArranqueTeste(ArmazemPreferencias &a) : armazem(a) {
        e.dono = new DonoProcesso;
        e.preferencias = &armazem;
        e.idioma = new ControladorIdioma(armazem, {{QStringLiteral("pt"), QStringLiteral("BR")}}, e.dono);
        e.perfis = new ListaPerfis(armazem, QStringLiteral("Perfil"), e.dono);
        e.favoritos = new ListaFavoritos(armazem, Relogio::sistema(), ListaFavoritos::nomeTitulos,
                                         ListaFavoritos::chaveAntigaTitulos, e.dono);
        e.progresso = new ProgressoVisualizacao(armazem, Relogio::sistema(), e.dono);
        e.definicoes = new Definicoes(&armazem, e.dono);
        e.metricas = new ArmazemMetricasPlayer(armazem, e.dono);
        aguardar(e.idioma->carregarPreferencia(false));
        aguardar(e.perfis->carregar());
    }
    ~ArranqueTeste() { delete e.dono; }
    ArranqueTeste(const ArranqueTeste &) = delete;
    ArranqueTeste &operator=(const ArranqueTeste &) = delete;

    ArmazemPreferencias &armazem;
    EstadoArranque e;
};

// Loads one panel at `base` as the catalogue's only source, through the same
// load linking runs, with the stored cache in `armazem`.
inline void carregarPainelTeste(ControladorCatalogo *catalogo, ArmazemPreferencias &armazem, Definicoes *definicoes,
                                const QString &base) {
    OpcoesCargaCatalogo opcoes;
    opcoes.armazem = &armazem;
    opcoes.clienteTmdb = catalogo->clienteTmdb();
    aguardar(carregarCatalogo(catalogo,
                              fontesComClientes({Fonte{QStringLiteral("a"), QStringLiteral("Painel"), base,
                                                       QStringLiteral("u"), QStringLiteral("p"), std::nullopt, false}}),
                              definicoes, std::move(opcoes)),
             20000);
}

} // namespace zuna::teste
