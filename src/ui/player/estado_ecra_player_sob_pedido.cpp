// The player screen for films and episodes around their session: the end of
// the stream, the next episode and the skip offer.
#include "ui/player/estado_ecra_player.h"

#include "account/segmentos_salto.h"
#include "core/tarefas.h"

namespace zuna {

CacheSegmentosSalto *EstadoEcraPlayer::segmentosSalto() const {
    return servicos_.segmentosSalto;
}

void EstadoEcraPlayer::aoTerminar() {
    // The end of a stream of guessed length may be a connection that closed.
    if (!reproducao_.atual.duracaoEstimada) {
        sessao_.marcarVisto();
    }
    if (reproducao_.tipo == TipoReproducao::episodio) {
        if (const auto seguinte = episodioSeguinte()) {
            iniciarTarefa(tocarEpisodio(*seguinte));
            return;
        }
    }
    if (eCanal()) {
        return;
    }
    saida_.voltarAoTerminar();
}


bool EstadoEcraPlayer::mostrarProximoEpisodio() const {
    return sessao_.proximoEpisodioPara(reproducao_.atual);
}

void EstadoEcraPlayer::saltarOferta() {
    iniciarTarefa(sessao_.saltarSegmento());
}

void EstadoEcraPlayer::tocarProximoEpisodio() {
    if (const auto seguinte = episodioSeguinte(); seguinte && reproducao_.tipo == TipoReproducao::episodio) {
        iniciarTarefa(tocarEpisodio(*seguinte));
    }
}

void EstadoEcraPlayer::aoTocar() { visibilidade_.aoTocar(); }

} // namespace zuna
