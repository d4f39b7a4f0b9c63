// What the player screen tells the engine directly: play or pause, mute, the
// seeks of an on-demand stream, the aspect, the subtitles' style, and the
// pause when the window goes to the background. Without an engine attached
// each does nothing.
#pragma once

#include "player/tipos_player.h"
#include "ui/player/servicos_player.h"

#include <QCoroTask>
#include <QObject>
#include <functional>

namespace zuna {

class ControladorPlayer;

class Q_DECL_EXPORT ComandosPlayer : public QObject {
    Q_OBJECT
public:
    struct Ligacoes {
        // The screen's records (outliving the part).
        const ServicosPlayer *servicos = nullptr;
        const ReproducaoAtual *reproducao = nullptr;
        // A seek goes to `alvo`: the online subtitle follows it.
        std::function<void(Duracao alvo)> aoProcurar;
        // A short text beside the controls (mute, sound on).
        std::function<void(const QString &texto)> retorno;
    };

    explicit ComandosPlayer(QObject *parent = nullptr);

    void definirLigacoes(Ligacoes ligacoes) { l_ = std::move(ligacoes); }

    void alternarPausa();
    void alternarMudo();
    bool mudo() const { return mudo_; }
    // Relative and absolute seeks of an on-demand stream (nothing for a channel).
    void avancarSegundos(int segundos);
    void irPara(double segundos);
    QCoro::Task<> irParaPosicao(Duracao posicao);
    // The window's visibility (a QWindow::Visibility): minimised is the
    // background, where playback pauses and stays paused on return.
    void aoMudarVisibilidadeJanela(int visibilidade);
    void aplicarAspeto(Aspeto aspeto);
    // The profile's subtitle style at `elevacao`; false when there is no engine.
    bool aplicarEstiloLegendas(double elevacao);

Q_SIGNALS:
    // Mute went on or off.
    void mudou();

private:
    ControladorPlayer *controlador() const;
    bool eCanal() const { return !l_.reproducao || l_.reproducao->eCanal(); }
    void procurar(Duracao alvo);

    Ligacoes l_;
    bool mudo_ = false;
};

} // namespace zuna
