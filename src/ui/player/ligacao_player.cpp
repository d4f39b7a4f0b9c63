/*
 * Attaches the screen to the shared engine: ligar takes it from the manager, or hands the reason
 * to the erro callback, then routes metrics, snapshots and track changes to the functions set with
 * definirLigacoes. Those functions are looked up at each delivery, so the set can be replaced
 * while attached. desligar undoes the three routes but keeps controlador_.
 */
#include "ui/player/ligacao_player.h"

#include "core/credenciais.h"
#include "l10n/app_localizations.h"
#include "player/controlador_player.h"
#include "player/gestor_player.h"
#include "player/services/armazem_metricas_player.h"

namespace zuna {

GestorPlayer *LigacaoPlayer::gestor() const { return l_.servicos ? l_.servicos->gestor.data() : nullptr; }

bool LigacaoPlayer::ligar() {
    GestorPlayer *gestor = this->gestor();
    if (!gestor) {
        return false;
    }
    if (!gestor->ativo()) {
        if (l_.erro) {
            l_.erro([](const AppLocalizations &l) { return l.reproducaoNativaSoDisponivelNo(); });
        }
        return false;
    }
    ControladorPlayer *player = gestor->obterPlayer();
    if (!player) {
        // Captured by value below, because the screen may run the lambda after this function has
        // returned. An empty cause shows the "unknown" text.
        const QString causa = limparCredenciais(gestor->textoErroCriacao());
        if (l_.erro) {
            l_.erro([causa](const AppLocalizations &l) {
                return l.oMotorDeReproducaoNaoArrancou(causa.isEmpty() ? l.desconhecido() : causa);
            });
        }
        return false;
    }
    controlador_ = player;
    subscreverMetricas();
    ligacaoEstados_ = connect(player, &ControladorPlayer::estados, this, [this](const InstantaneoPlayer &i) {
        if (l_.aoInstantaneo) {
            l_.aoInstantaneo(i);
        }
    });
    // This callback is a plain function held by the player, not a Qt connection that ends with
    // this object, so the QPointer guards it.
    QPointer<LigacaoPlayer> eu(this);
    player->aoMudarFaixas([eu] {
        if (eu && eu->l_.aoMudarFaixas) {
            eu->l_.aoMudarFaixas();
        }
    });
    return true;
}

ControladorPlayer *LigacaoPlayer::controlador() const { return controlador_; }

void LigacaoPlayer::subscreverMetricas() {
    GestorPlayer *gestor = this->gestor();
    if (controlador_ && gestor) {
        subscricaoMetricas_.subscrever(gestor->fluxoMetricas(), l_.servicos->metricas.data());
    }
}

void LigacaoPlayer::desligar() {
    QObject::disconnect(ligacaoEstados_);
    subscricaoMetricas_.cancelar();
    // The pointer is null when the engine was destroyed before the screen let go.
    if (controlador_) {
        controlador_->aoMudarFaixas(nullptr);
    }
}

} // namespace zuna
