// The touch gestures over the video on phones and tablets: a tap (held for the
// double-tap interval on films and episodes), a double tap that seeks by the
// step in the outer thirds, a vertical drag that zaps on live TV, and a
// horizontal drag from an edge that opens a sheet.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "ui/player/acoes_player.h"
#include "ui/player/regras_sob_pedido.h"
#include "ui/player/servicos_player.h"

namespace zuna {

class AgendaPrazos;

class Q_DECL_EXPORT GestosPlayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("given by EstadoEcraPlayer.gestos")
public:
    // What the part reads of the screen besides the screen itself.
    struct Ligacoes {
        // What plays (the screen's, outliving the part). On live TV a tap
        // acts at once and drags zap or open the live sheets; with an episode
        // a drag from the right edge picks another; a screen being left
        // (`libertado`) takes no gesture any more.
        const ReproducaoAtual *reproducao = nullptr;
    };

    // The screen's state and actions (the screen's, outliving the part).
    GestosPlayer(AgendaPrazos &agenda, const SituacaoPlayer &situacao, AcoesPlayer &acoes, QObject *parent = nullptr);

    void definirLigacoes(Ligacoes ligacoes) { ligacoes_ = ligacoes; }

    // A tap on the touch layer, `toques` the taps in a row: on live TV a tap
    // at once; else a single tap waits out the double-tap interval (on the
    // screen's clock), and a second one makes it a double tap at `x`.
    Q_INVOKABLE void aoToque(int toques, double x, double largura);
    // A double tap at `x` of a screen `largura` wide: back or forward by the
    // seek step in the outer thirds (films and episodes), a tap in between.
    Q_INVOKABLE void aoDuploToque(double x, double largura);
    // A vertical drag on live TV: the sum of its movement, then the end with
    // its velocity (px/s); upward zaps forward, downward back.
    Q_INVOKABLE void aoIniciarArrastoVertical() { somaVertical_ = 0; }
    Q_INVOKABLE void aoArrastarVertical(double dy) { somaVertical_ += dy; }
    Q_INVOKABLE void aoTerminarArrastoVertical(double velocidade);
    double somaVertical() const { return somaVertical_; }
    // A horizontal drag: where it started (an edge is the outer 64 px of a
    // screen `largura` wide), the sum of its movement, then the end with its
    // velocity (px/s). From the left edge on live TV the channel picker; from
    // the right edge the guide sheet (live, with a programme start) or the
    // episode picker (episodes).
    Q_INVOKABLE void aoIniciarArrastoHorizontal(double x, double largura);
    Q_INVOKABLE void aoArrastarHorizontal(double dx) { somaHorizontal_ += dx; }
    Q_INVOKABLE void aoTerminarArrastoHorizontal(double velocidade);

private:
    bool ativo() const { return !ligacoes_.reproducao || !ligacoes_.reproducao->libertado; }
    bool eCanal() const { return ligacoes_.reproducao && ligacoes_.reproducao->eCanal(); }

    AgendaPrazos &agenda_;
    const SituacaoPlayer &situacao_;
    AcoesPlayer &acoes_;
    Ligacoes ligacoes_;
    double somaVertical_ = 0;
    double somaHorizontal_ = 0;
    BordaGesto bordaHorizontal_ = BordaGesto::nenhuma;
};

} // namespace zuna
