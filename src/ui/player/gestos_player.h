// The touch gestures over the video on phones and tablets: a tap (held for the
// double-tap interval on films and episodes), a double tap that seeks by the
// step in the outer thirds, a vertical drag that zaps on live TV, and a
// horizontal drag from an edge that opens a sheet.
#pragma once

#include <QObject>

#include "ui/player/acoes_player.h"
#include "ui/player/regras_sob_pedido.h"
#include "ui/player/servicos_player.h"

namespace zuna {

class AgendaPrazos;

class Q_DECL_EXPORT GestosPlayer : public QObject {
    Q_OBJECT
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

    void aoToque(int toques, double x, double largura);
    void aoDuploToque(double x, double largura);
    void aoIniciarArrastoVertical() { somaVertical_ = 0; }
    void aoArrastarVertical(double dy) { somaVertical_ += dy; }
    void aoTerminarArrastoVertical(double velocidade);
    double somaVertical() const { return somaVertical_; }
    void aoIniciarArrastoHorizontal(double x, double largura);
    void aoArrastarHorizontal(double dx) { somaHorizontal_ += dx; }
    void aoTerminarArrastoHorizontal(double velocidade);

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
