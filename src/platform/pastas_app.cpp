/*
 * Works out the program's folders from environment variables and makes folders and files that only
 * their owner can read. The path functions touch nothing on disk. The private ones hand the mode
 * to the creating call and then set it again, since that call does not change the mode of
 * something already there.
 */
#include "platform/pastas_app.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace zuna {

namespace {

QString variavel(const char *nome) {
    return qEnvironmentVariable(nome);
}

QString pastaXdg(const char *nomeVariavel, const QString &omissao) {
    QString base = variavel(nomeVariavel);
    // A relative base would depend on the working directory, so it counts as unset.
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
    constexpr QFileDevice::Permissions soDono =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QString destino = QDir::cleanPath(QDir(pasta).absolutePath());
    QStringList emFalta;
    // Climbs to the nearest folder that exists, listing the missing ones outermost first: with
    // only /a present, /a/b/c gives /a/b, then /a/b/c.
    for (QString atual = destino; !QFileInfo::exists(atual);) {
        emFalta.prepend(atual);
        const QString pai = QFileInfo(atual).absolutePath();
        if (pai == atual) {
            break;
        }
        atual = pai;
    }
    for (const QString &nova : std::as_const(emFalta)) {
        // Made with its mode: mkpath would make each one readable by all first.
        if (!QDir().mkdir(nova, soDono) && !QFileInfo(nova).isDir()) {
            return false;
        }
    }
    // An existing target is tightened too; parents that already existed keep their mode.
    return QFileInfo(destino).isDir() && QFile::setPermissions(destino, soDono);
}

namespace {
constexpr QFileDevice::Permissions ficheiroSoDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
} // namespace

bool abrirPrivado(QFile &ficheiro, QIODevice::OpenMode modo) {
    return ficheiro.open(modo, ficheiroSoDono) && ficheiro.setPermissions(ficheiroSoDono);
}

bool abrirPrivado(QSaveFile &ficheiro) {
    return ficheiro.open(QIODevice::WriteOnly) && ficheiro.setPermissions(ficheiroSoDono);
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
