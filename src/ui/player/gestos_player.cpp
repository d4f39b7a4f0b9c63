/*
 * Turns taps and drags over the video into calls on `AcoesPlayer`, choosing by whether a channel,
 * a film or an episode plays. A tap may wait on a deadline that a second tap cancels. A drag sums
 * its movement, and its end handler decides from that sum and the velocity. Once the screen is
 * released, gestures no longer act.
 */
#include "ui/player/gestos_player.h"

#include "ui/kit/agenda_prazos.h"
#include "ui/player/prazos_ecra_player.h"

#include <QPointer>
#include <utility>

namespace zuna {

GestosPlayer::GestosPlayer(AgendaPrazos &agenda, const SituacaoPlayer &situacao, AcoesPlayer &acoes, QObject *parent)
    : QObject(parent), agenda_(agenda), situacao_(situacao), acoes_(acoes) {
}

void GestosPlayer::aoToque(int toques, double x, double largura) {
    if (!ativo()) {
        return;
    }
    if (eCanal()) {
        acoes_.aoTocar();
        return;
    }
    // The second tap must cancel the first one's deadline, or the pending single tap would still
    // act after the seek.
    if (toques >= 2) {
        agenda_.cancelar(toqueSimples);
        aoDuploToque(x, largura);
        return;
    }
    QPointer<GestosPlayer> eu(this);
    const qint64 intervalo = situacao_.intervaloDuploToque();
    agenda_.marcar(toqueSimples, intervalo, [eu] {
        // The deadline can fire after this object is gone or the screen was released, hence both
        // checks.
        if (eu && eu->ativo()) {
            eu->acoes_.aoTocar();
        }
    });
}

void GestosPlayer::aoDuploToque(double x, double largura) {
    if (!ativo() || eCanal() || largura <= 0) {
        return;
    }
    const int lado = ladoDuploToque(x, largura);
    if (lado == 0) {
        acoes_.aoTocar();
        return;
    }
    const int passo = situacao_.passoSeek();
    // With `lado` -1 and a step of 10 this seeks by -10 and shows "−10s".
    acoes_.avancarSegundos(lado * passo);
    acoes_.manterControlos();
    acoes_.mostrarRotuloSalto((lado > 0 ? QStringLiteral("+") : QStringLiteral("\u2212")) + QString::number(passo) +
                                  QLatin1Char('s'),
                              lado > 0);
}

void GestosPlayer::aoTerminarArrastoVertical(double velocidade) {
    const int passo = eCanal() ? passoArrastoVertical(somaVertical_, velocidade) : 0;
    somaVertical_ = 0;
    if (passo != 0 && ativo()) {
        acoes_.saltarCanal(passo);
    }
}

void GestosPlayer::aoIniciarArrastoHorizontal(double x, double largura) {
    somaHorizontal_ = 0;
    bordaHorizontal_ = bordaDoToque(x, largura);
}

void GestosPlayer::aoTerminarArrastoHorizontal(double velocidade) {
    // Edge and sum are reset before any return, so an ignored drag leaves nothing behind for the
    // next.
    const BordaGesto borda = std::exchange(bordaHorizontal_, BordaGesto::nenhuma);
    const double soma = std::exchange(somaHorizontal_, 0.0);
    if (!ativo() || !arrastoHorizontalAge(borda, soma, velocidade)) {
        return;
    }
    if (eCanal()) {
        if (borda == BordaGesto::esquerda) {
            acoes_.abrirEscolhaCanal();
        } else if (situacao_.temGuia()) {
            acoes_.abrirGuiaCanal();
        }
    } else if (ligacoes_.reproducao && ligacoes_.reproducao->eEpisodio() && borda == BordaGesto::direita) {
        acoes_.abrirEscolhaEpisodio();
    }
}

} // namespace zuna
