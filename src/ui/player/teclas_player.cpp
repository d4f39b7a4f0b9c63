/*
 * Sorts key events into actions and asks the screen to carry them out. Back keys have their own
 * handler, which works on press and release; aoTeclar() refuses them and tries the other keys
 * against its rules in order, the first match winning. Shortcuts and arrows become an action that
 * executar() runs, and one that succeeds also restarts the controls' timer.
 */
#include "ui/player/teclas_player.h"

#include <QKeyEvent>

namespace zuna {

TeclasPlayer::TeclasPlayer(const SituacaoPlayer &situacao, AcoesPlayer &acoes, QObject *parent)
    : QObject(parent), situacao_(situacao), acoes_(acoes) {
}

bool TeclasPlayer::aoTeclarRetroceder(int tecla, bool premida, bool repeticao) {
    if (!eTeclaRetroceder(tecla) || libertado()) {
        return true;
    }
    // The release is swallowed here too. If full screen is already gone by then, the release falls
    // through below, but it finds no remembered press and so does not leave the player.
    if (tecla == Qt::Key_Escape && situacao_.ecraInteiro()) {
        if (premida && !repeticao) {
            acoes_.sairDoEcraInteiro();
        }
        return true;
    }
    if (premida) {
        // Repeats must not count as a new press: after a press that closed the options, holding
        // the key would otherwise arm the exit.
        if (repeticao) {
            return true;
        }
        if (situacao_.painelOpcoesAberto()) {
            acoes_.fecharPainelOpcoes();
        } else {
            retrocederPremido_ = true;
        }
        return true;
    }
    // Leaving on the release: the press that closed the options does not leave too.
    if (retrocederPremido_) {
        retrocederPremido_ = false;
        acoes_.sair();
    }
    return true;
}

bool TeclasPlayer::executar(AcaoTeclaPlayer acao) {
    switch (acao) {
    case AcaoTeclaPlayer::alternarPausa: acoes_.alternarPausa(); return true;
    case AcaoTeclaPlayer::alternarEcraInteiro: acoes_.alternarEcraInteiro(); return true;
    case AcaoTeclaPlayer::alternarMudo: acoes_.alternarMudo(); return true;
    case AcaoTeclaPlayer::mostrarOpcoes: acoes_.mostrarOpcoes(); return true;
    case AcaoTeclaPlayer::sair: acoes_.sair(); return true;
    // The jump reports by itself whether it was done, and that answer decides whether the key goes
    // on.
    case AcaoTeclaPlayer::canalSeguinte: return acoes_.saltarCanal(1);
    case AcaoTeclaPlayer::canalAntes: return acoes_.saltarCanal(-1);
    // Both directions share one step: with a step of 10, back asks for -10 and forward for 10.
    case AcaoTeclaPlayer::recuar: acoes_.avancarSegundos(-situacao_.passoSeek()); return true;
    case AcaoTeclaPlayer::avancar: acoes_.avancarSegundos(situacao_.passoSeek()); return true;
    case AcaoTeclaPlayer::canalAnterior: acoes_.canalAnterior(); return true;
    case AcaoTeclaPlayer::mostrarGuia: acoes_.abrirGuiaCanal(); return true;
    case AcaoTeclaPlayer::escolherCanal: acoes_.abrirEscolhaCanal(); return true;
    case AcaoTeclaPlayer::alternarAspeto: acoes_.alternarAspeto(); return true;
    case AcaoTeclaPlayer::menuAudioLegendas: acoes_.abrirMenuAudioLegendas(); return true;
    case AcaoTeclaPlayer::proximoEpisodio:
        if (!situacao_.temEpisodioSeguinte()) {
            return false;
        }
        acoes_.tocarProximoEpisodio();
        return true;
    case AcaoTeclaPlayer::saltarSegmento:
        if (!situacao_.contextoTeclas().ofertaSalto) {
            return false;
        }
        acoes_.saltarOferta();
        return true;
    case AcaoTeclaPlayer::escolherEpisodio:
        if (!l_.reproducao || l_.reproducao->tipo != TipoReproducao::episodio || !l_.reproducao->titulo) {
            return false;
        }
        acoes_.abrirEscolhaEpisodio();
        return true;
    case AcaoTeclaPlayer::nenhuma: return false;
    }
    return false;
}

bool TeclasPlayer::executarEReiniciar(AcaoTeclaPlayer acao) {
    // An action that could not run leaves the timer alone and lets aoTeclar() try its next rule.
    if (!executar(acao)) {
        return false;
    }
    acoes_.reiniciarTemporizadorControlos();
    return true;
}

bool TeclasPlayer::aoTeclar(const QKeyEvent &evento) {
    // Repeats are refused, so a held key acts once here.
    if (libertado() || evento.type() != QEvent::KeyPress || evento.isAutoRepeat()) {
        return false;
    }
    if (situacao_.outraRotaPorCima()) {
        return false;
    }
    const int tecla = evento.key();
    if (eTeclaRetroceder(tecla)) {
        return false;
    }
    const bool canal = l_.reproducao && l_.reproducao->eCanal();
    if (canal) {
        // On a channel digits are taken before the shortcuts, and even while the options are open;
        // for a film or an episode they go on as ordinary keys.
        if (const auto digito = digitoDaTecla(tecla)) {
            acoes_.digitarNumeroCanal(*digito);
            return true;
        }
    }
    // The select keys take the next-episode prompt while it shows.
    if (!situacao_.painelOpcoesAberto() && eTeclaConfirmar(tecla) && situacao_.mostrarProximoEpisodio()) {
        acoes_.tocarProximoEpisodio();
        return true;
    }
    const ContextoTeclasPlayer contexto = situacao_.contextoTeclas();
    if (!situacao_.painelOpcoesAberto() && executarEReiniciar(teclaAtalho(tecla, contexto))) {
        return true;
    }
    // On live TV the arrows keep acting with the controls up, except Down, which opens the
    // options. For a film or an episode with the controls up they are not taken here, and the
    // event goes on to the focused item.
    if (canal && situacao_.controlosVisiveis() && !situacao_.painelOpcoesAberto()) {
        if (tecla == Qt::Key_Down) {
            acoes_.abrirPainelOpcoes();
            return true;
        }
        if (executarEReiniciar(teclaSeta(tecla, contexto))) {
            return true;
        }
    }
    // An arrow that acts does so without bringing up the controls. Any other key shows them and
    // still returns false, so it is not used up.
    if (!situacao_.controlosVisiveis()) {
        if (executarEReiniciar(teclaSeta(tecla, contexto))) {
            return true;
        }
        acoes_.mostrarControlos();
    }
    acoes_.reiniciarTemporizadorControlos();
    return false;
}

} // namespace zuna
