// When the player's controls, options panel and pointer show, and the short
// feedback beside them: each hides again on its own deadline of the screen's
// agenda, and the subtitles sit higher while the controls cover the video.
#pragma once

#include "ui/player/acoes_player.h"
#include "ui/player/servicos_player.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace zuna {

class AgendaPrazos;

class Q_DECL_EXPORT VisibilidadeControlos : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 ocultarControlosMs = 6000;
    static constexpr qint64 retornoMs = 900;
    static constexpr qint64 rotuloSaltoMs = 700;
    static constexpr qint64 cursorMs = 3000;

    // What the part asks of the screen around it; any left empty counts as
    // "no" or "none".
    struct Ligacoes {
        // The services (the screen's, outliving the part): the subtitles sit
        // at the profile's height, and nowhere without settings.
        const ServicosPlayer *servicos = nullptr;
        // The controls came or went (the player holder hears of it).
        std::function<void(bool)> visiveisMudaram;
        // Puts the subtitles at `elevacao` on the engine; false when there is no engine.
        std::function<bool(double elevacao)> aplicarEstiloLegendas;
    };

    // Nothing hides while a sheet or another route covers the player (the
    // screen's `outraRotaPorCima`), and the open options stay until closed on
    // phones and tablets, which show them as a sheet over the whole overlay.
    VisibilidadeControlos(AgendaPrazos &agenda, const SituacaoPlayer &situacao, QObject *parent = nullptr);

    void definirLigacoes(Ligacoes ligacoes) { ligacoes_ = std::move(ligacoes); }
    // The screen was left: from now on nothing shows, hides or is reported.
    void libertar() { libertado_ = true; }

    bool controlosVisiveis() const { return controlosVisiveis_; }
    bool painelOpcoesAberto() const { return painelOpcoesAberto_; }
    bool cursorVisivel() const { return cursorVisivel_; }
    QString textoRetorno() const { return textoRetorno_.value_or(QString()); }
    bool retornoDireita() const { return retornoDireita_; }
    double posicaoLegendas() const { return posicaoLegendas_; }
    // How far the controls lift the subtitles (nothing while they are hidden).
    double elevacaoControlos() const { return controlosVisiveis_ ? deslocamento_ : 0.0; }

    void definirControlosVisiveis(bool visiveis);
    void abrirPainelOpcoes();
    void fecharPainelOpcoes();
    // The controls count their 6 s again (unless something covers them or
    // the fixed options are open).
    void reiniciarTemporizador();
    // The controls stay while a sheet runs over them.
    void suspenderOcultacao();
    // The pointer moved: pointer and controls show, the controls count again
    // and the pointer hides after 3 s still.
    void aoMoverRato();
    // A tap: closes the options, else hides or shows the controls.
    void aoTocar();
    void definirCursorVisivel(bool visivel);
    // A short text beside the controls (mute, sound on) for 0.9 s.
    void mostrarRetorno(const QString &texto);
    // A double tap's seek label ("+10s") on the side it seeks to, for 0.7 s.
    void mostrarRotuloSalto(const QString &texto, bool direita);
    // The share of the view the controls' bottom panel covers.
    void definirDeslocamento(double fracao);
    // Moves the subtitles to the profile's height plus the controls' lift; the
    // engine is only told of a change of half a percent or more, unless `forcar`.
    void aplicarPosicaoLegendas(bool forcar = false);
    // The playback settings put the subtitles at `posicao` on the engine.
    void posicaoAplicada(double posicao);

Q_SIGNALS:
    void mudou();
    void posicaoLegendasMudou();
    // The hide deadline ran out: the idle focus node takes the focus.
    void focarRepouso();
    // After the next frame the controls place the focus.
    void restaurarFocoControlos();

private:
    bool coberto() const { return situacao_.outraRotaPorCima(); }
    void mostrarTextoCurto(const QString &texto, bool direita, int prazo, qint64 ms);

    AgendaPrazos &agenda_;
    const SituacaoPlayer &situacao_;
    Ligacoes ligacoes_;
    bool libertado_ = false;
    bool controlosVisiveis_ = true;
    bool painelOpcoesAberto_ = false;
    bool cursorVisivel_ = true;
    std::optional<QString> textoRetorno_;
    bool retornoDireita_ = false;
    double deslocamento_ = 0.0;
    double posicaoLegendas_ = 0.0;
    std::optional<double> ultimaPosicaoAplicada_;
};

} // namespace zuna
