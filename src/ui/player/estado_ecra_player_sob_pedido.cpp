// The player screen for films and episodes around their session: the end of
// the stream, the next episode, the skip offer and the window going to the
// background.
#include "ui/player/estado_ecra_player.h"

#include "account/segmentos_salto.h"
#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"
#include "core/primeiro_plano.h"
#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "player/controlador_player.h"
#include "player/gestor_player.h"
#include "profiles/progresso_visualizacao.h"
#include "sync/sincronizacao_watch_next.h"
#include "ui/browse/estado_carrossel_destaque.h"
#include "ui/navegacao/roteador.h"

#include <QDateTime>

namespace zuna {

CacheSegmentosSalto *EstadoEcraPlayer::segmentosSalto() const {
    return segmentosSalto_;
}

void EstadoEcraPlayer::aoTerminar() {
    // The end of a stream of guessed length may be a connection that closed.
    if (!atual_.duracaoEstimada) {
        sessao_.marcarVisto();
    }
    if (tipo_ == TipoReproducao::episodio) {
        if (const auto seguinte = episodioSeguinte()) {
            iniciarTarefa(tocarEpisodio(*seguinte));
            return;
        }
    }
    if (eCanal()) {
        return;
    }
    if (roteador_ && !aSair_ && roteador_->podeRetirar()) {
        aSair_ = true;
        roteador_->retirar();
    }
}


bool EstadoEcraPlayer::mostrarProximoEpisodio() const {
    return sessao_.proximoEpisodioPara(atual_);
}

void EstadoEcraPlayer::saltarOferta() {
    iniciarTarefa(sessao_.saltarSegmento());
}

void EstadoEcraPlayer::tocarProximoEpisodio() {
    if (const auto seguinte = episodioSeguinte(); seguinte && tipo_ == TipoReproducao::episodio) {
        iniciarTarefa(tocarEpisodio(*seguinte));
    }
}

void EstadoEcraPlayer::aoTocar() { visibilidade_.aoTocar(); }

void EstadoEcraPlayer::aoMudarVisibilidadeJanela(int visibilidade) {
    const auto primeiroPlano = primeiroPlanoDe(static_cast<QWindow::Visibility>(visibilidade));
    if (libertado_ || !primeiroPlano || *primeiroPlano || !controlador()) {
        return;
    }
    if (atual_.estado == EstadoPlayer::aTocar || atual_.estado == EstadoPlayer::aCarregar) {
        iniciarTarefa(controlador()->pausar());
    }
}

} // namespace zuna
