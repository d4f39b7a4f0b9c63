/*
 * Builds the texts that describe a device: its class label, its display name and how long ago it
 * was seen. Wording comes from the message object passed in, so the result follows that object's
 * language.
 */
#include "l10n/rotulos_aparelho.h"

#include "l10n/app_localizations.h"

#include <algorithm>

namespace zuna {

QString rotuloClasseAparelho(const AppLocalizations &l, const std::optional<QString> &classe) {
    // A missing class becomes empty text and, like an unknown one, ends at the generic label.
    const QString c = classe.value_or(QString());
    if (c == QLatin1String("tv")) {
        return l.tv();
    }
    if (c == QLatin1String("telemovel")) {
        return l.telemovel();
    }
    if (c == QLatin1String("tablet")) {
        return l.tablet();
    }
    if (c == QLatin1String("desktop")) {
        return l.computador();
    }
    return l.aparelho();
}

QString nomeAparelho(const AppLocalizations &l, const std::optional<QString> &nome,
                     const std::optional<QString> &classe, const std::optional<QString> &modelo) {
    // Trimmed first, so a name of spaces alone counts as missing and the class and model are used.
    const QString n = nome.value_or(QString()).trimmed();
    if (!n.isEmpty()) {
        return n;
    }
    const QString m = modelo.value_or(QString()).trimmed();
    const QString c = rotuloClasseAparelho(l, classe);
    return m.isEmpty() ? c : c + QStringLiteral(" · ") + m;
}

QString textoVistoHa(const AppLocalizations &l, const std::optional<QDateTime> &quando, const QDateTime &agora) {
    if (!quando || !quando->isValid()) {
        return QStringLiteral("—");
    }
    // A time ahead of agora, as when clocks differ, counts as zero and reads as just now.
    const qint64 segundos = std::max<qint64>(0, quando->secsTo(agora));
    if (segundos < 60) {
        return l.agoraMesmo();
    }
    // Division drops the remainder: 3599 s gives 59 minutes, 3600 s gives 1 hour and 172799 s
    // still gives 1 day.
    if (segundos < 3600) {
        return l.haMinutos(segundos / 60);
    }
    if (segundos < 86400) {
        return l.haHoras(segundos / 3600);
    }
    return l.haDias(segundos / 86400);
}

} // namespace zuna
