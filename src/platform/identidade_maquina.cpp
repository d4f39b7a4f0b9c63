#include "platform/identidade_maquina.h"

#include <QFile>

namespace zuna {

std::optional<QString> lerIdentidadeMaquinaBruta(const QString &ficheiro) {
    QFile f(ficheiro);
    if (!f.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // Same bound as the registry read: a value over 256 bytes is a failure.
    const QByteArray bytes = f.read(257);
    if (bytes.size() > 256) {
        return std::nullopt;
    }
    const QString texto = QString::fromUtf8(bytes).trimmed();
    if (texto.size() != 32) {
        // Already hyphenated (or anything else): hand it over as it stands.
        return texto.isEmpty() ? std::nullopt : std::optional<QString>(texto);
    }
    return texto.left(8) + u'-' + texto.mid(8, 4) + u'-' + texto.mid(12, 4) + u'-' + texto.mid(16, 4) + u'-'
           + texto.mid(20);
}

} // namespace zuna
