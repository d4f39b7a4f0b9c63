// Keeping secrets out of texts that reach a log or a screen.
#pragma once

#include <QString>
#include <QStringList>

class QUrl;

namespace zuna {

// The text with every address reduced to scheme, host and port (paths and
// queries carry panel credentials and API keys, and are dropped whole, whatever
// characters they hold), user information dropped, and every given secret,
// plain or percent-encoded, replaced by "***".
QString limparCredenciais(QString texto, const QStringList &segredos = {});

// What of a stream address may be a secret when it shows up outside the
// address itself (an engine quoting a path, a server echoing a user name):
// its user and password, its query values and its path segments but the file
// name, decoded. Words every panel path holds ("live", "movie"…) and texts too
// short to be told from ordinary words are left out.
QStringList segredosDoEndereco(const QUrl &endereco);

} // namespace zuna
