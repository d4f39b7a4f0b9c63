#include "ui/player/servicos_player.h"

#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"
#include "l10n/localizacoes_qml.h"
#include "ui/kit/textos_modelo.h"

namespace zuna {

const AppLocalizations &ServicosPlayer::textos() const { return localizacoesDe(mensagens.data()); }

ListaCanais ServicosPlayer::canaisVisiveis() const {
    if (!catalogo) {
        return {};
    }
    return definicoes ? catalogo->canaisVisiveis(*definicoes) : catalogo->listaCanais();
}

} // namespace zuna
