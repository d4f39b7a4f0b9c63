/*
 * Reads the system's wall clock and turns an instant in microseconds into UTC text.
 */
#include "core/relogio.h"

#include <chrono>

namespace zuna {

qint64 Relogio::agoraMicros() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

const Relogio &Relogio::sistema() {
    static const Relogio relogio;
    return relogio;
}

QString isoUtcMicros(qint64 micros) {
    qint64 ms = micros / 1000;
    qint64 resto = micros % 1000;
    // Division cuts toward zero, so an instant before the epoch borrows a millisecond: -1 becomes
    // millisecond -1 plus 999 microseconds.
    if (resto < 0) {
        resto += 1000;
        ms -= 1;
    }
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    QString texto = t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (resto != 0) {
        texto += QStringLiteral("%1").arg(resto, 3, 10, QLatin1Char('0'));
    }
    return texto + u'Z';
}

} // namespace zuna
