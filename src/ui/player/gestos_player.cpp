#include "ui/player/gestos_player.h"

#include "core/tarefas.h"
#include "ui/kit/agenda_prazos.h"
#include "ui/player/prazos_ecra_player.h"

#include <QPointer>
#include <utility>

namespace zuna {

GestosPlayer::GestosPlayer(AgendaPrazos &agenda, QObject *parent) : QObject(parent), agenda_(agenda) {
}

void GestosPlayer::tocar() {
    if (ligacoes_.tocar) {
        ligacoes_.tocar();
    }
}

void GestosPlayer::aoToque(int toques, double x, double largura) {
    if (!ativo()) {
        return;
    }
    if (eCanal()) {
        tocar();
        return;
    }
    if (toques >= 2) {
        agenda_.cancelar(toqueSimples);
        aoDuploToque(x, largura);
        return;
    }
    QPointer<GestosPlayer> eu(this);
    const qint64 intervalo = ligacoes_.intervaloDuploToque ? ligacoes_.intervaloDuploToque() : 400;
    agenda_.marcar(toqueSimples, intervalo, [eu] {
        if (eu && eu->ativo()) {
            eu->tocar();
        }
    });
}

void GestosPlayer::aoDuploToque(double x, double largura) {
    if (!ativo() || eCanal() || largura <= 0) {
        return;
    }
    const int lado = ladoDuploToque(x, largura);
    if (lado == 0) {
        tocar();
        return;
    }
    const int passo = ligacoes_.passoSeek ? ligacoes_.passoSeek() : 0;
    if (ligacoes_.avancar) {
        ligacoes_.avancar(lado * passo);
    }
    if (ligacoes_.manterControlos) {
        ligacoes_.manterControlos();
    }
    if (ligacoes_.mostrarRotulo) {
        ligacoes_.mostrarRotulo((lado > 0 ? QStringLiteral("+") : QStringLiteral("\u2212")) +
                                    QString::number(passo) + QLatin1Char('s'),
                                lado > 0);
    }
}

void GestosPlayer::aoTerminarArrastoVertical(double velocidade) {
    const int passo = eCanal() ? passoArrastoVertical(somaVertical_, velocidade) : 0;
    somaVertical_ = 0;
    if (passo != 0 && ativo() && ligacoes_.saltarCanal) {
        ligacoes_.saltarCanal(passo);
    }
}

void GestosPlayer::aoIniciarArrastoHorizontal(double x, double largura) {
    somaHorizontal_ = 0;
    bordaHorizontal_ = bordaDoToque(x, largura);
}

void GestosPlayer::abrir(const std::function<QCoro::Task<>()> &folha) {
    if (folha) {
        iniciarTarefa(folha());
    }
}

void GestosPlayer::aoTerminarArrastoHorizontal(double velocidade) {
    const BordaGesto borda = std::exchange(bordaHorizontal_, BordaGesto::nenhuma);
    const double soma = std::exchange(somaHorizontal_, 0.0);
    if (!ativo() || !arrastoHorizontalAge(borda, soma, velocidade)) {
        return;
    }
    if (eCanal()) {
        if (borda == BordaGesto::esquerda) {
            abrir(ligacoes_.escolherCanal);
        } else if (ligacoes_.temGuia && ligacoes_.temGuia()) {
            abrir(ligacoes_.mostrarGuia);
        }
    } else if (ligacoes_.reproducao && ligacoes_.reproducao->eEpisodio() && borda == BordaGesto::direita) {
        abrir(ligacoes_.escolherEpisodio);
    }
}

} // namespace zuna
