// The catalogue's notifications held back while a video plays: the first
// pause tells the listeners once more (the screens settle before they stop
// hearing), the last resume wakes them once.
#pragma once

#include <QObject>
#include <functional>

namespace zuna {

// A QObject only so a queued call that lands after its owner does nothing.
class PausasNotificacao : public QObject {
public:
    // `aoRetomar` runs once the last pause is lifted (and none came back meanwhile).
    PausasNotificacao(std::function<void()> notificar, std::function<void()> aoRetomar);

    int pausas() const { return pausas_; }
    bool pausadas() const { return pausas_ > 0; }
    // Notifies at once unless paused.
    void notificarSeAtivo();
    void pausar();
    // Nothing when nothing is paused.
    void retomar();

private:
    std::function<void()> notificar_;
    std::function<void()> aoRetomar_;
    int pausas_ = 0;
};

} // namespace zuna
