/*
 * Fills the player's shared service pointers from the app's record and reports what kind of change
 * that made, then answers the common questions about texts and visible channels. The messages and
 * the engine pointer are not taken here.
 */
#include "ui/player/servicos_player.h"

#include "account/segmentos_salto.h"
#include "catalogue/controlador_catalogo.h"
#include "core/ajustes_sessao_player.h"
#include "core/definicoes.h"
#include "player/gestor_player.h"
#include "player/services/armazem_metricas_player.h"
#include "profiles/historico_canais.h"
#include "profiles/memoria_faixas_serie.h"
#include "profiles/progresso_visualizacao.h"
#include "sync/sincronizacao_watch_next.h"
#include "ui/navegacao/roteador.h"
#include "l10n/localizacoes_qml.h"
#include "ui/kit/dependencias_modelo.h"
#include "ui/kit/textos_modelo.h"
#include "ui/navegacao/escopo_app.h"

namespace zuna {

// Each swap reports whether its pointer changed, and the results are gathered in three separate
// flags. The |= matters: it always runs the right side, whereas a short-circuiting || would skip
// the remaining swaps after the first change and leave old pointers behind.
ServicosPlayer::Troca ServicosPlayer::tomar(const ServicosApp &app) {
    Troca t;
    t.mudou |= trocarDependencia(catalogo, app.catalogo);
    t.mudou |= trocarDependencia(gestor, app.gestorPlayer);
    t.mudou |= trocarDependencia(definicoes, app.definicoes);
    t.mudou |= trocarDependencia(progresso, app.progresso);
    t.mudou |= trocarDependencia(faixasSerie, app.faixasSerie);
    t.mudou |= trocarDependencia(historico, app.historicoCanais);
    t.mudou |= trocarDependencia(ajustes, app.ajustesSessaoPlayer);
    t.mudou |= trocarDependencia(roteador, app.roteador);
    t.metricas = trocarDependencia(metricas, app.metricas);
    t.lidos |= trocarDependencia(segmentosSalto, app.segmentosSalto);
    t.lidos |= trocarDependencia(watchNext, app.watchNext);
    return t;
}

const AppLocalizations &ServicosPlayer::textos() const { return localizacoesDe(mensagens.data()); }

ListaCanais ServicosPlayer::canaisVisiveis() const {
    if (!catalogo) {
        return {};
    }
    // Without settings there is nothing to filter by, so the catalogue's full list is used.
    return definicoes ? catalogo->canaisVisiveis(*definicoes) : catalogo->listaCanais();
}

} // namespace zuna
