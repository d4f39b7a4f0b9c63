// The machine's identity as the registry would give it on Windows: a hyphenated
// UUID text, read here from the systemd machine id.
#pragma once

#include <QString>
#include <optional>

namespace zuna {

// Reads `ficheiro` (by default /etc/machine-id): 32 hexadecimal digits laid out
// as 8-4-4-4-12. None when the file is missing, too long or not 32 digits.
// The text is not validated further: that is the caller's rule.
std::optional<QString> lerIdentidadeMaquinaBruta(const QString &ficheiro = QStringLiteral("/etc/machine-id"));

} // namespace zuna
