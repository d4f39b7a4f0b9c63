// Where a view model reads its texts. Until its scope record holds the app's
// messages the view model reads the Portuguese (Portugal) fallback, so no path
// ever puts a message key on screen; when the messages come, or the language
// changes, the view model reads its texts again and notifies the properties
// that carry them.
#pragma once

#include <QString>
#include <QVariantList>

class QObject;

namespace zuna {

class AppLocalizations;

// The messages of `mensagens` (a MensagensQml), or the process's Portuguese
// fallback while there is none.
Q_DECL_EXPORT const AppLocalizations &localizacoesDe(const QObject *mensagens);
// Message `chave` with its arguments, read as `localizacoesDe` says.
Q_DECL_EXPORT QString textoDe(const QObject *mensagens, const QString &chave, const QVariantList &args = {});

} // namespace zuna
