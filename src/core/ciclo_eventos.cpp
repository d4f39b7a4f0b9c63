#include "core/ciclo_eventos.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <algorithm>

namespace zuna {

bool processarEventosAte(const std::function<bool()> &feito, int limiteMs) {
    if (feito()) {
        return true;
    }
    if (!QCoreApplication::instance()) {
        return false;
    }
    const QDeadlineTimer prazo(limiteMs, Qt::PreciseTimer);
    // Wakes the wait below when the time is up, should nothing else come. A
    // coarse timer may fire a little before the deadline, and the wait would
    // then sleep on until whatever timer is next (a request's deadline minutes
    // away): precise, and armed again for what is left while time remains.
    QTimer despertador;
    despertador.setSingleShot(true);
    despertador.setTimerType(Qt::PreciseTimer);
    while (!feito() && !prazo.hasExpired()) {
        if (!despertador.isActive()) {
            despertador.start(static_cast<int>(std::max<qint64>(1, prazo.remainingTime())));
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return feito();
}

} // namespace zuna
