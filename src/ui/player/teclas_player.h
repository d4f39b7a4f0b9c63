// What a key press does on the player screen, given what the screen shows:
// back keys (leave on release, close the options first, leave full screen
// with Escape), a channel's digits, the select keys on the next-episode
// prompt, the shortcuts, the arrows while the controls are hidden or on live
// TV, and any other key bringing the controls up; and what each key action
// asks of the screen.
#pragma once

#include "ui/player/acoes_player.h"
#include "ui/player/regras_player.h"
#include "ui/player/servicos_player.h"

#include <QObject>

class QKeyEvent;

namespace zuna {

class Q_DECL_EXPORT TeclasPlayer : public QObject {
    Q_OBJECT
public:
    // What the part reads of the screen besides the screen itself.
    struct Ligacoes {
        // What plays (the screen's, outliving the part); a screen being left
        // (`libertado`) takes no key any more.
        const ReproducaoAtual *reproducao = nullptr;
    };

    // The screen's state and actions (the screen's, outliving the part).
    TeclasPlayer(const SituacaoPlayer &situacao, AcoesPlayer &acoes, QObject *parent = nullptr);

    void definirLigacoes(Ligacoes ligacoes) { l_ = ligacoes; }

    // The idle focus's key handler (back keys); every event counts as handled.
    bool aoTeclarRetroceder(int tecla, bool premida, bool repeticao);
    // The window-wide handler, asked before any focused item: true when the key was the player's.
    bool aoTeclar(const QKeyEvent &evento);
    // Runs a key's action; false when the screen cannot do it now (the key goes on).
    bool executar(AcaoTeclaPlayer acao);

private:
    bool libertado() const { return l_.reproducao && l_.reproducao->libertado; }
    // A shortcut or arrow that acted: the controls count their time again.
    bool executarEReiniciar(AcaoTeclaPlayer acao);

    const SituacaoPlayer &situacao_;
    AcoesPlayer &acoes_;
    Ligacoes l_;
    bool retrocederPremido_ = false;
};

} // namespace zuna
