/*
 * Counts nested pauses and leaves the first pause's notice and the last resume's call to the event
 * loop, where the count is checked again.
 */
#include "catalogue/pausas_notificacao.h"

#include <QMetaObject>

namespace zuna {

PausasNotificacao::PausasNotificacao(std::function<void()> notificar, std::function<void()> aoRetomar)
    : notificar_(std::move(notificar)), aoRetomar_(std::move(aoRetomar)) {
}

void PausasNotificacao::notificarSeAtivo() {
    if (pausas_ == 0) {
        notificar_();
    }
}

void PausasNotificacao::pausar() {
    if (pausas_++ == 0) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // A pause lifted before the loop turns leaves 0 here, so this notice is dropped
                // and just aoRetomar_ runs.
                if (pausas_ > 0) {
                    notificar_();
                }
            },
            Qt::QueuedConnection);
    }
}

void PausasNotificacao::retomar() {
    if (pausas_ == 0) {
        return;
    }
    if (--pausas_ == 0) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (pausas_ == 0) {
                    aoRetomar_();
                }
            },
            Qt::QueuedConnection);
    }
}

} // namespace zuna
