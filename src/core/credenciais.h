// Keeping secrets out of texts that reach a log or a screen.
#pragma once

#include <QString>
#include <QStringList>

namespace zuna {

// The text with every address reduced to scheme, host and port (paths and
// queries carry panel credentials and API keys), user information dropped, and
// every given secret, plain or percent-encoded, replaced by "***".
QString limparCredenciais(QString texto, const QStringList &segredos = {});

} // namespace zuna
