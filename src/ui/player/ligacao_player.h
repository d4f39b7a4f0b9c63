// The player screen's attachment to the shared player: the engine taken from
// the manager (or the reason there is none, as the screen's error), its
// snapshots and track changes delivered to the screen, the playback metrics
// recorded, and all of it let go when the screen is left.
#pragma once

#include "player/tipos_player.h"
#include "ui/player/resumo_player.h"
#include "ui/player/subscricao_metricas_player.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace zuna {

class ArmazemMetricasPlayer;
class ControladorPlayer;
class GestorPlayer;

class Q_DECL_EXPORT LigacaoPlayer : public QObject {
    Q_OBJECT
public:
    // Empty functions count as "none".
    struct Ligacoes {
        // The manager and the metrics store (the screen's record, outliving the part).
        const ServicosPlayer *servicos = nullptr;
        std::function<void(const InstantaneoPlayer &)> aoInstantaneo;
        std::function<void()> aoMudarFaixas;
        std::function<void(ResumoPlayer::Erro erro)> erro;
    };

    explicit LigacaoPlayer(QObject *parent = nullptr) : QObject(parent) {}

    void definirLigacoes(Ligacoes ligacoes) { l_ = std::move(ligacoes); }

    // Takes the engine: false (and the screen's error) when the manager has
    // native playback off or the engine did not start.
    bool ligar();
    // A metrics store given after the attachment still gets the playbacks from then on.
    void subscreverMetricas();
    // The snapshots, the track changes and the metrics stop; the engine stays
    // known (the screen reads it until it goes).
    void desligar();

    ControladorPlayer *controlador() const;
    bool subscreveMetricas() const { return subscricaoMetricas_.ativa(); }

private:
    GestorPlayer *gestor() const;

    Ligacoes l_;
    QPointer<ControladorPlayer> controlador_;
    QMetaObject::Connection ligacaoEstados_;
    SubscricaoMetricasPlayer subscricaoMetricas_;
};

} // namespace zuna
