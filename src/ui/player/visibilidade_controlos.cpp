/*
 * Holds the visibility flags of controls, options panel and pointer, and hides them through
 * deadlines on a shared agenda. Pointer moves and taps come in as method calls; changes go out
 * through mudou, the focus signals and the callbacks in ligacoes_. Showing or hiding the controls
 * also recomputes the subtitle height. The deadline callbacks hold a QPointer and test the state
 * again when they run, since the object may be gone or released by then.
 */
#include "ui/player/visibilidade_controlos.h"

#include "core/definicoes.h"
#include "ui/kit/agenda_prazos.h"
#include "ui/player/prazos_ecra_player.h"

#include <QPointer>
#include <cmath>

namespace zuna {

VisibilidadeControlos::VisibilidadeControlos(AgendaPrazos &agenda, const SituacaoPlayer &situacao, QObject *parent)
    : QObject(parent), agenda_(agenda), situacao_(situacao) {}

void VisibilidadeControlos::definirControlosVisiveis(bool visiveis) {
    if (visiveis == controlosVisiveis_ || libertado_) {
        return;
    }
    controlosVisiveis_ = visiveis;
    Q_EMIT mudou();
    if (ligacoes_.visiveisMudaram) {
        ligacoes_.visiveisMudaram(visiveis);
    }
    // Must follow the change of controlosVisiveis_, which elevacaoControlos reads: with a
    // displacement of 0.2 the lift drops from 0.2 to 0 on hiding.
    aplicarPosicaoLegendas();
}

void VisibilidadeControlos::abrirPainelOpcoes() {
    if (painelOpcoesAberto_ || libertado_) {
        return;
    }
    painelOpcoesAberto_ = true;
    Q_EMIT mudou();
    reiniciarTemporizador();
    Q_EMIT restaurarFocoControlos();
}

void VisibilidadeControlos::fecharPainelOpcoes() {
    if (!painelOpcoesAberto_ || libertado_) {
        return;
    }
    painelOpcoesAberto_ = false;
    Q_EMIT mudou();
    reiniciarTemporizador();
    Q_EMIT restaurarFocoControlos();
}

void VisibilidadeControlos::reiniciarTemporizador() {
    // Cancelling before the checks means a call made while the controls are covered or pinned also
    // stops a count already running.
    agenda_.cancelar(ocultar);
    const bool fixas = painelOpcoesAberto_ && !eClasseDesktop(situacao_.classeAparelho());
    if (libertado_ || coberto() || fixas) {
        return;
    }
    QPointer<VisibilidadeControlos> eu(this);
    agenda_.marcar(ocultar, ocultarControlosMs, [eu] {
        // A sheet may have opened since the deadline was set. Nothing is set again here, so the
        // controls then stay until another call restarts the count.
        if (!eu || eu->libertado_ || eu->coberto()) {
            return;
        }
        eu->definirControlosVisiveis(false);
        Q_EMIT eu->focarRepouso();
    });
}

void VisibilidadeControlos::suspenderOcultacao() { agenda_.cancelar(ocultar); }

void VisibilidadeControlos::aoMoverRato() {
    if (libertado_) {
        return;
    }
    definirCursorVisivel(true);
    definirControlosVisiveis(true);
    reiniciarTemporizador();
    QPointer<VisibilidadeControlos> eu(this);
    agenda_.marcar(cursor, cursorMs, [eu] {
        if (eu && !eu->libertado_ && !eu->coberto() && !eu->painelOpcoesAberto_) {
            eu->definirCursorVisivel(false);
        }
    });
}

void VisibilidadeControlos::aoTocar() {
    if (libertado_) {
        return;
    }
    // An open panel takes the tap for itself: the first tap closes it and leaves the controls as
    // they are, and only the next one toggles them.
    if (painelOpcoesAberto_) {
        fecharPainelOpcoes();
    } else if (controlosVisiveis_) {
        definirControlosVisiveis(false);
        Q_EMIT focarRepouso();
    } else {
        definirControlosVisiveis(true);
        reiniciarTemporizador();
    }
}

void VisibilidadeControlos::definirCursorVisivel(bool visivel) {
    if (visivel != cursorVisivel_) {
        cursorVisivel_ = visivel;
        Q_EMIT mudou();
    }
}

void VisibilidadeControlos::mostrarRetorno(const QString &texto) {
    mostrarTextoCurto(texto, true, retorno, retornoMs);
}

void VisibilidadeControlos::mostrarRotuloSalto(const QString &texto, bool direita) {
    mostrarTextoCurto(texto, direita, rotuloSaltoPrazo, rotuloSaltoMs);
}

void VisibilidadeControlos::mostrarTextoCurto(const QString &texto, bool direita, int prazo, qint64 ms) {
    if (libertado_) {
        return;
    }
    // Cancelling the same deadline restarts the count for a repeated text: a second seek label 0.5
    // s after the first stays until 1.2 s, not 0.7 s.
    agenda_.cancelar(prazo);
    textoRetorno_ = texto;
    retornoDireita_ = direita;
    Q_EMIT mudou();
    QPointer<VisibilidadeControlos> eu(this);
    agenda_.marcar(prazo, ms, [eu] {
        if (eu && !eu->libertado_) {
            eu->textoRetorno_.reset();
            Q_EMIT eu->mudou();
        }
    });
}

void VisibilidadeControlos::definirDeslocamento(double fracao) {
    deslocamento_ = fracao;
    aplicarPosicaoLegendas();
}

void VisibilidadeControlos::aplicarPosicaoLegendas(bool forcar) {
    const Definicoes *definicoes = ligacoes_.servicos ? ligacoes_.servicos->definicoes.data() : nullptr;
    if (!definicoes) {
        return;
    }
    const double elevacao = definicoes->posicaoLegenda() + elevacaoControlos();
    if (elevacao != posicaoLegendas_) {
        posicaoLegendas_ = elevacao;
        Q_EMIT posicaoLegendasMudou();
    }
    // Every report of the controls' height would otherwise restyle the engine's subtitles.
    if (!forcar && ultimaPosicaoAplicada_ && std::abs(elevacao - *ultimaPosicaoAplicada_) < 0.005) {
        return;
    }
    // The height is remembered only when the callback reports success, so without an engine the
    // next call tries again.
    if (ligacoes_.aplicarEstiloLegendas && ligacoes_.aplicarEstiloLegendas(elevacao)) {
        ultimaPosicaoAplicada_ = elevacao;
    }
}

void VisibilidadeControlos::posicaoAplicada(double posicao) {
    posicaoLegendas_ = posicao;
    ultimaPosicaoAplicada_ = posicao;
    Q_EMIT posicaoLegendasMudou();
}

} // namespace zuna
