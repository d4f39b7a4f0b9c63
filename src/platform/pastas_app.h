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

// Creates `pasta` (and any missing parent) and makes it the user's alone
// (0700): what the program keeps there holds credentials and viewing habits.
// False when it cannot be created.
bool criarPastaPrivada(const QString &pasta);

// Makes the file the user's alone (0600); when it does not exist, creates it
// empty with that mode. False when neither can be done.
bool ficheiroPrivado(const QString &caminho);

} // namespace zuna
