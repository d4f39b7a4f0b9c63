#include "platform/pastas_app.h"

#include <QDir>

namespace zuna {

namespace {

QString variavel(const char *nome) {
    return qEnvironmentVariable(nome);
}

QString pastaXdg(const char *nomeVariavel, const QString &omissao) {
    QString base = variavel(nomeVariavel);
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        base = QDir::homePath() + omissao;
    }
    return QDir::cleanPath(base + QStringLiteral("/Zuna"));
}

} // namespace

std::optional<QString> pastaDadosLocalAppData() {
    const QString local = variavel("LOCALAPPDATA");
    if (local.isEmpty()) {
        return std::nullopt;
    }
    return QDir::cleanPath(local + QStringLiteral("/Zuna"));
}

QString pastaDados() {
    if (auto local = pastaDadosLocalAppData()) {
        return *local;
    }
    return pastaXdg("XDG_DATA_HOME", QStringLiteral("/.local/share"));
}

QString pastaPreferencias() {
    return pastaXdg("XDG_CONFIG_HOME", QStringLiteral("/.config"));
}

} // namespace zuna
