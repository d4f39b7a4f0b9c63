/*
 * Checks whether a command applies to what is playing, then passes it to the engine. Most engine
 * calls are started as tasks and not waited for, so these methods return before the engine has
 * finished; `irParaPosicao` is the one that awaits its seek. The engine is looked up through the
 * screen's services at each call, and the only state kept here is the mute flag.
 */
#include "ui/player/comandos_player.h"

#include "core/definicoes.h"
#include "core/primeiro_plano.h"
#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "player/controlador_player.h"

#include <QPointer>
#include <algorithm>

namespace zuna {

ComandosPlayer::ComandosPlayer(QObject *parent) : QObject(parent) {
}

ControladorPlayer *ComandosPlayer::controlador() const {
    return l_.servicos ? l_.servicos->controlador.data() : nullptr;
}

void ComandosPlayer::alternarPausa() {
    if (!controlador()) {
        return;
    }
    // Only the playing state pauses; any other state, or having no playback record, asks the
    // engine to play.
    if (l_.reproducao && l_.reproducao->atual.estado == EstadoPlayer::aTocar) {
        iniciarTarefa(controlador()->pausar());
    } else {
        iniciarTarefa(controlador()->reproduzir());
    }
}

void ComandosPlayer::alternarMudo() {
    if (!controlador()) {
        return;
    }
    // The flag changes and is announced before the engine is asked, so the controls do not wait
    // for it. Unmuting sets full volume, as no earlier level is remembered.
    mudo_ = !mudo_;
    Q_EMIT mudou();
    iniciarTarefa(controlador()->definirVolume(mudo_ ? 0.0 : 1.0));
    if (l_.retorno) {
        const AppLocalizations &m = l_.servicos->textos();
        l_.retorno(mudo_ ? m.semSom() : m.somLigado());
    }
}

void ComandosPlayer::procurar(Duracao alvo) {
    if (l_.aoProcurar) {
        l_.aoProcurar(alvo);
    }
    iniciarTarefa(controlador()->procurar(alvo));
}

void ComandosPlayer::avancarSegundos(int segundos) {
    // `eCanal()` is also true without a playback record, so this test is what allows
    // `l_.reproducao` to be dereferenced below.
    if (eCanal() || !controlador()) {
        return;
    }
    // Going back 10 seconds from second 4 gives 0, not -6; no upper limit is applied here.
    procurar(std::max(Duracao(0), l_.reproducao->atual.posicao + std::chrono::seconds(segundos)));
}

void ComandosPlayer::irPara(double segundos) {
    if (eCanal() || !controlador()) {
        return;
    }
    procurar(std::chrono::duration_cast<Duracao>(std::chrono::duration<double>(std::max(0.0, segundos))));
}

QCoro::Task<> ComandosPlayer::irParaPosicao(Duracao posicao) {
    if (eCanal() || !controlador()) {
        co_return;
    }
    if (l_.aoProcurar) {
        l_.aoProcurar(posicao);
    }
    QPointer<ControladorPlayer> c = controlador();
    co_await c->procurar(posicao);
}

void ComandosPlayer::aoMudarVisibilidadeJanela(int visibilidade) {
    const auto primeiroPlano = primeiroPlanoDe(static_cast<QWindow::Visibility>(visibilidade));
    // An empty `primeiroPlano` means the visibility does not settle the matter, so only a definite
    // false goes on to pause.
    if (!l_.reproducao || l_.reproducao->libertado || !primeiroPlano || *primeiroPlano || !controlador()) {
        return;
    }
    const EstadoPlayer estado = l_.reproducao->atual.estado;
    // A stream still loading is paused as well, not just one already playing.
    if (estado == EstadoPlayer::aTocar || estado == EstadoPlayer::aCarregar) {
        iniciarTarefa(controlador()->pausar());
    }
}

void ComandosPlayer::aplicarAspeto(Aspeto aspeto) {
    if (controlador()) {
        iniciarTarefa(controlador()->definirAspeto(aspeto));
    }
}

bool ComandosPlayer::aplicarEstiloLegendas(double elevacao) {
    const Definicoes *d = l_.servicos ? l_.servicos->definicoes.data() : nullptr;
    if (!controlador() || !d) {
        return false;
    }
    iniciarTarefa(controlador()->aplicarEstiloLegendas(d->corLegenda(), d->fundoLegenda(), elevacao,
                                                      d->tamanhoLegenda()));
    // True means that the style was handed to the engine, not that the engine has finished
    // applying it.
    return true;
}

} // namespace zuna
