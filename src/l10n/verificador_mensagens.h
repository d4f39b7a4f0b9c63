// Checks the message data files as translators leave them: what the generator
// would not catch on its own (plural forms a language needs, placeholders that
// drift between locales, skeletons ICU rejects).
#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <nlohmann/json_fwd.hpp>

namespace zuna {

// `catalogo` is catalogo.json, `locais` maps a locale name to its data file.
// Each problem reads "<locale>: <key>: <what is wrong>"; none means the data is sound.
QStringList verificarMensagens(const nlohmann::json &catalogo,
                               const std::map<QString, nlohmann::json> &locais);

// The same over the files of a folder (catalogo.json and <locale>.json).
QStringList verificarPastaMensagens(const QString &pasta);

} // namespace zuna
