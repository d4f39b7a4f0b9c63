// One notion of "equal text" for the program's free-text searches (the search
// screen and its index, the follow-person dialog, channel-name grouping):
// lower case, 27 accented Latin letters folded to their base letter, white
// space collapsed. Punctuation and every other letter are kept; TMDB name
// matching uses its own stricter form.
#pragma once

#include <QString>
#include <QStringList>

namespace zuna {

// Full Unicode lower case; á à ã â ä å é è ê ë í ì î ï ó ò õ ô ö ú ù û ü ç ñ ý ÿ
// to their base letter; every run of white space (tabs, line breaks, no-break
// spaces) to one blank; trimmed.
QString normalizarTexto(const QString &texto);
// The words of the normalised text, in order, without empty ones.
QStringList separarPalavras(const QString &texto);
// True when there is at least one word and each occurs somewhere in `textoNormalizado`
// (as a substring: "ana" occurs in "mariana"). The caller normalises the text.
bool contemTodasAsPalavras(const QString &textoNormalizado, const QStringList &palavras);

} // namespace zuna
