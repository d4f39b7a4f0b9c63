#include "ui/player/teclas_player.h"

#include <QKeyEvent>

namespace zuna {

TeclasPlayer::TeclasPlayer(QObject *parent) : QObject(parent) {
}

bool TeclasPlayer::aoTeclarRetroceder(int tecla, bool premida, bool repeticao) {
    if (!eTeclaRetroceder(tecla) || libertado()) {
        return true;
    }
    if (tecla == Qt::Key_Escape && sim(l_.ecraInteiro)) {
        if (premida && !repeticao) {
            fazer(l_.sairDoEcraInteiro);
        }
        return true;
    }
    if (premida) {
        if (repeticao) {
            return true;
        }
        if (sim(l_.painelOpcoesAberto)) {
            fazer(l_.fecharPainelOpcoes);
        } else {
            retrocederPremido_ = true;
        }
        return true;
    }
    // Leaving on the release: the press that closed the options does not leave too.
    if (retrocederPremido_) {
        retrocederPremido_ = false;
        fazer(l_.sair);
    }
    return true;
}

bool TeclasPlayer::executarEReiniciar(AcaoTeclaPlayer acao) {
    if (!executar(acao)) {
        return false;
    }
    fazer(l_.reiniciarTemporizador);
    return true;
}

bool TeclasPlayer::aoTeclar(const QKeyEvent &evento) {
    if (libertado() || evento.type() != QEvent::KeyPress || evento.isAutoRepeat()) {
        return false;
    }
    if (sim(l_.outraRotaPorCima)) {
        return false;
    }
    const int tecla = evento.key();
    if (eTeclaRetroceder(tecla)) {
        return false;
    }
    const bool canal = l_.reproducao && l_.reproducao->eCanal();
    if (canal) {
        if (const auto digito = digitoDaTecla(tecla)) {
            if (l_.digitar) {
                l_.digitar(*digito);
            }
            return true;
        }
    }
    // The select keys take the next-episode prompt while it shows.
    if (!sim(l_.painelOpcoesAberto) && eTeclaConfirmar(tecla) && sim(l_.mostrarProximoEpisodio)) {
        fazer(l_.tocarProximoEpisodio);
        return true;
    }
    const ContextoTeclasPlayer contexto = l_.contexto ? l_.contexto() : ContextoTeclasPlayer{};
    if (!sim(l_.painelOpcoesAberto) && executarEReiniciar(teclaAtalho(tecla, contexto))) {
        return true;
    }
    if (canal && sim(l_.controlosVisiveis) && !sim(l_.painelOpcoesAberto)) {
        if (tecla == Qt::Key_Down) {
            fazer(l_.abrirPainelOpcoes);
            return true;
        }
        if (executarEReiniciar(teclaSeta(tecla, contexto))) {
            return true;
        }
    }
    if (!sim(l_.controlosVisiveis)) {
        if (executarEReiniciar(teclaSeta(tecla, contexto))) {
            return true;
        }
        fazer(l_.mostrarControlos);
    }
    fazer(l_.reiniciarTemporizador);
    return false;
}

} // namespace zuna
