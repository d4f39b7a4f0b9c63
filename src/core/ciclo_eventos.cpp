#include "core/ciclo_eventos.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace zuna {

bool processarEventosAte(const std::function<bool()> &feito, int limiteMs) {
    if (feito()) {
        return true;
    }
    if (!QCoreApplication::instance()) {
        return false;
    }
    const QDeadlineTimer prazo(limiteMs);
    // Wakes the wait below when the time is up, should nothing else come.
    QTimer despertador;
    despertador.setSingleShot(true);
    despertador.start(limiteMs);
    while (!feito() && !prazo.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return feito();
}

} // namespace zuna
