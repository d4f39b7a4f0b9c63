// Leaving the player screen: back to the page before it (home when there is
// none), at most once, also at the end of a film with nothing after it; and
// the reconnection's give-up, which leaves with a message for the whole
// application.
#pragma once

#include "ui/player/servicos_player.h"

#include <QString>
#include <functional>

namespace zuna {

class Q_DECL_EXPORT SaidaPlayer {
public:
    static constexpr qint64 avisoDesistenciaMs = 4000;
    // Where a short message for the whole application goes (the give-up text);
    // without one, the application's own place (AvisosApp) when it has one.
    using Mensageiro = std::function<void(const QString &texto, int ms)>;

    // The screen's records (outliving the part).
    struct Ligacoes {
        const ServicosPlayer *servicos = nullptr;
        const ReproducaoAtual *reproducao = nullptr;
    };

    void definirLigacoes(Ligacoes ligacoes) { l_ = ligacoes; }
    void definirMensageiro(Mensageiro mensageiro) { mensageiro_ = std::move(mensageiro); }
    bool aSair() const { return aSair_; }

    void sair();
    // What played ended with nothing after it: back to the page before, when there is one.
    void voltarAoTerminar();
    // Reconnection gave up (and was stopped): the screen says so and leaves.
    void desistir();

private:
    Ligacoes l_;
    Mensageiro mensageiro_;
    bool aSair_ = false;
};

} // namespace zuna
