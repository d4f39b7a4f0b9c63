// The player screen's subscription to the holder's metrics stream: every
// record of a playback goes to the metrics store, from attachment to
// disposal. Cancelling first ends the playback in course, so the last one
// the screen showed is kept too.
#pragma once

#include <QMetaObject>
#include <QPointer>

namespace zuna {

class ArmazemMetricasPlayer;
class MedidorMetricasPlayer;

class SubscricaoMetricasPlayer {
public:
    SubscricaoMetricasPlayer() = default;
    SubscricaoMetricasPlayer(const SubscricaoMetricasPlayer &) = delete;
    SubscricaoMetricasPlayer &operator=(const SubscricaoMetricasPlayer &) = delete;
    ~SubscricaoMetricasPlayer() { cancelar(); }

    // Nothing without a stream or a store.
    void subscrever(MedidorMetricasPlayer *fluxo, ArmazemMetricasPlayer *armazem);
    void cancelar();
    bool ativa() const { return static_cast<bool>(ligacao_); }

private:
    QPointer<MedidorMetricasPlayer> fluxo_;
    QMetaObject::Connection ligacao_;
};

} // namespace zuna
