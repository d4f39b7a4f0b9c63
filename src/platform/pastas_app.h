// Where the program keeps its files: the data folder (database, guide caches,
// identity) and the folder of the preference store.
#pragma once

#include <QIODevice>
#include <QString>
#include <optional>

class QFile;
class QSaveFile;

namespace zuna {

// The local application-data folder as the start-up sequence sees it: `Zuna`
// under $LOCALAPPDATA, or none when that variable is missing or empty.
std::optional<QString> pastaDadosLocalAppData();

// The data folder in use: the $LOCALAPPDATA rule first, else
// $XDG_DATA_HOME/Zuna (default ~/.local/share/Zuna). Not created here.
QString pastaDados();

// The folder of the preference store: $XDG_CONFIG_HOME/Zuna (default ~/.config/Zuna).
QString pastaPreferencias();

// Creates `pasta` and makes it the user's alone (0700): what the program keeps
// there holds credentials and viewing habits. Any missing parent is created
// with that mode too, never readable by others even for a moment. False when
// it cannot be created.
bool criarPastaPrivada(const QString &pasta);

// Makes the file the user's alone (0600); when it does not exist, creates it
// empty with that mode. False when neither can be done.
bool ficheiroPrivado(const QString &caminho);

// Opens `ficheiro` to write it as the user's alone (0600): a new file is
// created with that mode, an existing one given it, before a byte is written.
bool abrirPrivado(QFile &ficheiro, QIODevice::OpenMode modo);
// The same for a file written whole and put in place on commit.
bool abrirPrivado(QSaveFile &ficheiro);

} // namespace zuna
