/*
 * Turns a device's class into an icon name, its fields into a display name and a remaining time
 * into countdown text, without keeping any state.
 */
#include "ui/conta/textos_aparelhos.h"

#include "l10n/app_localizations.h"

#include <algorithm>

namespace zuna {

QString iconeClasseAparelho(const std::optional<QString> &classe) {
    const QString c = classe.value_or(QString());
    if (c == QLatin1String("tv")) {
        return QStringLiteral("tv");
    }
    if (c == QLatin1String("telemovel")) {
        return QStringLiteral("smartphone");
    }
    if (c == QLatin1String("tablet")) {
        return QStringLiteral("tablet");
    }
    if (c == QLatin1String("desktop")) {
        return QStringLiteral("desktop_windows");
    }
    return QStringLiteral("devices");
}

QString nomeDispositivo(const AppLocalizations &l, const Dispositivo &d) {
    return nomeAparelho(l, d.nome, d.classe, d.modelo);
}

QString minutosESegundos(std::chrono::milliseconds restante) {
    const qint64 segundos = std::max<qint64>(0, restante.count() / 1000);
    // Only the minutes are capped: 65 400 ms gives "1:05", a negative time "0:00", and 6 030 000
    // ms (100 minutes 30 seconds) "99:30".
    const qint64 minutos = std::clamp<qint64>(segundos / 60, 0, 99);
    return QStringLiteral("%1:%2").arg(minutos).arg(segundos % 60, 2, 10, QLatin1Char('0'));
}

} // namespace zuna
