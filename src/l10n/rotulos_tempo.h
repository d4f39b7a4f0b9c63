// Short labels for durations the settings and the player menus offer as steps.
#pragma once

#include <QString>

namespace zuna {

class AppLocalizations;

// A step of `segundos`: whole minutes from 60 s up ("2 min" for 120), plain
// seconds below ("15 s").
QString rotularPassoSegundos(const AppLocalizations &m, int segundos);

} // namespace zuna
