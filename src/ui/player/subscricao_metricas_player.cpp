/*
 * Links one metrics stream to one store at a time, adding each record the stream emits.
 */
#include "ui/player/subscricao_metricas_player.h"

#include "player/medidor_metricas_player.h"
#include "player/services/armazem_metricas_player.h"

namespace zuna {

void SubscricaoMetricasPlayer::subscrever(MedidorMetricasPlayer *fluxo, ArmazemMetricasPlayer *armazem) {
    // Runs before the null test, so a call with a missing argument still ends the earlier
    // subscription.
    cancelar();
    if (!fluxo || !armazem) {
        return;
    }
    fluxo_ = fluxo;
    QPointer<ArmazemMetricasPlayer> destino(armazem);
    ligacao_ = QObject::connect(fluxo, &MedidorMetricasPlayer::registo, armazem,
                                [destino](const RegistoMetricaPlayer &registo) {
                                    if (destino) {
                                        destino->adicionar(registo);
                                    }
                                });
}

void SubscricaoMetricasPlayer::cancelar() {
    if (!ligacao_) {
        return;
    }
    // The session is closed while the connection still stands, so a record emitted by the closing
    // reaches the store.
    if (fluxo_) {
        fluxo_->fecharSessao();
    }
    QObject::disconnect(ligacao_);
    ligacao_ = {};
    fluxo_.clear();
}

} // namespace zuna
