// The time source of the program, injectable so tests control it.
#pragma once

#include <QDateTime>
#include <QtGlobal>

namespace zuna {

class Relogio {
public:
    virtual ~Relogio() = default;
    // Microseconds since the epoch.
    virtual qint64 agoraMicros() const;
    qint64 agoraMs() const { return agoraMicros() / 1000; }
    QDateTime agora() const { return QDateTime::fromMSecsSinceEpoch(agoraMs(), Qt::UTC); }

    // The wall clock, shared by the process.
    static const Relogio &sistema();
};

// UTC ISO-8601 with milliseconds, and microseconds when they are not zero:
// "2026-01-02T03:04:05.006Z" or "2026-01-02T03:04:05.006007Z".
QString isoUtcMicros(qint64 micros);

} // namespace zuna
