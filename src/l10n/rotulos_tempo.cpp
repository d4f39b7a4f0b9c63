/*
 * Turns a step in seconds into a short localized label, dropping seconds beyond whole minutes: 90
 * gives 1 minute.
 */
#include "l10n/rotulos_tempo.h"

#include "l10n/app_localizations.h"

namespace zuna {

QString rotularPassoSegundos(const AppLocalizations &m, int segundos) {
    if (segundos > 59) {
        return m.minutosAbreviado(segundos / 60);
    }
    return m.segundosAbreviado(QString::number(segundos));
}

} // namespace zuna
