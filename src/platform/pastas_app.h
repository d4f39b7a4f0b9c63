// Where the program keeps its files: the data folder (database, guide caches,
// identity) and the folder of the preference store.
#pragma once

#include <QString>
#include <optional>

namespace zuna {

// The local application-data folder as the start-up sequence sees it: `Zuna`
// under $LOCALAPPDATA, or none when that variable is missing or empty.
std::optional<QString> pastaDadosLocalAppData();

// The data folder in use: the $LOCALAPPDATA rule first, else
// $XDG_DATA_HOME/Zuna (default ~/.local/share/Zuna). Not created here.
QString pastaDados();

// The folder of the preference store: $XDG_CONFIG_HOME/Zuna (default ~/.config/Zuna).
QString pastaPreferencias();

} // namespace zuna
