// What a key press does on the player screen, given what the screen shows:
// back keys (leave on release, close the options first, leave full screen
// with Escape), a channel's digits, the select keys on the next-episode
// prompt, the shortcuts, the arrows while the controls are hidden or on live
// TV, and any other key bringing the controls up. The actions are the screen's.
#pragma once

#include "ui/player/regras_player.h"
#include "ui/player/servicos_player.h"

#include <QObject>
#include <functional>

class QKeyEvent;

namespace zuna {

class Q_DECL_EXPORT TeclasPlayer : public QObject {
    Q_OBJECT
public:
    // What the part reads of the screen and asks it to do.
    struct Ligacoes {
        // What plays (the screen's, outliving the part); a screen being left
        // (`libertado`) takes no key any more.
        const ReproducaoAtual *reproducao = nullptr;
        // A sheet or another page is over the player: its keys are not the player's.
        std::function<bool()> outraRotaPorCima;
        std::function<bool()> controlosVisiveis;
        std::function<bool()> painelOpcoesAberto;
        std::function<bool()> mostrarProximoEpisodio;
        std::function<bool()> ecraInteiro;
        // The situation the shortcuts and arrows are decided in.
        std::function<ContextoTeclasPlayer()> contexto;
        // Runs a key's action; false when the screen cannot do it (the key goes on).
        std::function<bool(AcaoTeclaPlayer acao)> executar;
        std::function<void(int digito)> digitar;
        std::function<void()> tocarProximoEpisodio;
        std::function<void()> sairDoEcraInteiro;
        std::function<void()> abrirPainelOpcoes;
        std::function<void()> fecharPainelOpcoes;
        // Shows the hidden controls and gives them the focus.
        std::function<void()> mostrarControlos;
        std::function<void()> reiniciarTemporizador;
        std::function<void()> sair;
    };

    explicit TeclasPlayer(QObject *parent = nullptr);

    void definirLigacoes(Ligacoes ligacoes) { l_ = std::move(ligacoes); }

    // The idle focus's key handler (back keys); every event counts as handled.
    bool aoTeclarRetroceder(int tecla, bool premida, bool repeticao);
    // The window-wide handler, asked before any focused item: true when the key was the player's.
    bool aoTeclar(const QKeyEvent &evento);

private:
    bool libertado() const { return l_.reproducao && l_.reproducao->libertado; }
    static bool sim(const std::function<bool()> &f) { return f && f(); }
    static void fazer(const std::function<void()> &f) {
        if (f) {
            f();
        }
    }
    bool executar(AcaoTeclaPlayer acao) const { return l_.executar && l_.executar(acao); }
    // A shortcut or arrow that acted: the controls count their time again.
    bool executarEReiniciar(AcaoTeclaPlayer acao);

    Ligacoes l_;
    bool retrocederPremido_ = false;
};

} // namespace zuna
