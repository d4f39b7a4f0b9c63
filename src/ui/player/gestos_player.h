// The touch gestures over the video on phones and tablets: a tap (held for the
// double-tap interval on films and episodes), a double tap that seeks by the
// step in the outer thirds, a vertical drag that zaps on live TV, and a
// horizontal drag from an edge that opens a sheet.
#pragma once

#include <QCoroTask>
#include <QObject>
#include <functional>

#include "ui/player/regras_sob_pedido.h"
#include "ui/player/servicos_player.h"

namespace zuna {

class AgendaPrazos;

class Q_DECL_EXPORT GestosPlayer : public QObject {
    Q_OBJECT
public:
    // What the part asks of the screen around it.
    struct Ligacoes {
        // What plays (the screen's, outliving the part). On live TV a tap
        // acts at once and drags zap or open the live sheets; with an episode
        // a drag from the right edge picks another; a screen being left
        // (`libertado`) takes no gesture any more.
        const ReproducaoAtual *reproducao = nullptr;
        // How long a single tap waits for a second one.
        std::function<qint64()> intervaloDuploToque;
        // A plain tap (the controls' or the options' toggle).
        std::function<void()> tocar;
        // The seek step in seconds, and a seek by `segundos` from where it plays.
        std::function<int()> passoSeek;
        std::function<void(int segundos)> avancar;
        // A double tap that seeks keeps visible controls up and shows "+10s".
        std::function<void()> manterControlos;
        std::function<void(const QString &texto, bool direita)> mostrarRotulo;
        std::function<void(int passo)> saltarCanal;
        // The sheets a horizontal drag opens; the guide only when the channel
        // has a programme start.
        std::function<bool()> temGuia;
        std::function<QCoro::Task<>()> escolherCanal;
        std::function<QCoro::Task<>()> mostrarGuia;
        std::function<QCoro::Task<>()> escolherEpisodio;
    };

    explicit GestosPlayer(AgendaPrazos &agenda, QObject *parent = nullptr);

    void definirLigacoes(Ligacoes ligacoes) { ligacoes_ = std::move(ligacoes); }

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
    void tocar();
    void abrir(const std::function<QCoro::Task<>()> &folha);

    AgendaPrazos &agenda_;
    Ligacoes ligacoes_;
    double somaVertical_ = 0;
    double somaHorizontal_ = 0;
    BordaGesto bordaHorizontal_ = BordaGesto::nenhuma;
};

} // namespace zuna
