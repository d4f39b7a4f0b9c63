#include "platform/pastas_app.h"

#include <QDir>
#include <QFile>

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

bool criarPastaPrivada(const QString &pasta) {
    if (!QDir().mkpath(pasta)) {
        return false;
    }
    return QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

bool ficheiroPrivado(const QString &caminho) {
    const QFileDevice::Permissions soDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile ficheiro(caminho);
    if (ficheiro.exists()) {
        return ficheiro.setPermissions(soDono);
    }
    // Created with the mode already in place: never readable by others, not even briefly.
    return ficheiro.open(QIODevice::WriteOnly | QIODevice::NewOnly, soDono);
}

} // namespace zuna
