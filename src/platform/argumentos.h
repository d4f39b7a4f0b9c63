// The runner's command line as the program image receives it.
#pragma once

#include <QString>
#include <QStringList>

namespace zuna {

inline constexpr qsizetype maxCaracteresArgumento = 32767;

// Decodes one argument as UTF-8: invalid bytes give an empty text; at most the
// first 32,767 characters are kept.
QString argumentoParaTexto(const char *bruto);
// Every argument after the program path, in order.
QStringList lerArgumentos(int argc, const char *const *argv);

} // namespace zuna
