#include "ui/conta/textos_aparelhos.h"

#include "l10n/app_localizations.h"

#include <algorithm>

namespace zuna {

QString rotuloClasseAparelho(const AppLocalizations &l, const std::optional<QString> &classe) {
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
    const QString nome = d.nome.value_or(QString()).trimmed();
    if (!nome.isEmpty()) {
        return nome;
    }
    const QString modelo = d.modelo.value_or(QString()).trimmed();
    const QString classe = rotuloClasseAparelho(l, d.classe);
    return modelo.isEmpty() ? classe : classe + QStringLiteral(" · ") + modelo;
}

QString textoVistoHa(const AppLocalizations &l, const std::optional<QDateTime> &quando, const QDateTime &agora) {
    if (!quando || !quando->isValid()) {
        return QStringLiteral("—");
    }
    const qint64 segundos = std::max<qint64>(0, quando->secsTo(agora));
    if (segundos < 60) {
        return l.agoraMesmo();
    }
    if (segundos < 3600) {
        return l.haMinutos(segundos / 60);
    }
    if (segundos < 86400) {
        return l.haHoras(segundos / 3600);
    }
    return l.haDias(segundos / 86400);
}

QString minutosESegundos(std::chrono::milliseconds restante) {
    const qint64 segundos = std::max<qint64>(0, restante.count() / 1000);
    const qint64 minutos = std::clamp<qint64>(segundos / 60, 0, 99);
    return QStringLiteral("%1:%2").arg(minutos).arg(segundos % 60, 2, 10, QLatin1Char('0'));
}

} // namespace zuna
