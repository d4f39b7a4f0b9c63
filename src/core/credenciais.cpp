#include "core/credenciais.h"

#include <QRegularExpression>
#include <QUrl>

namespace zuna {

QString limparCredenciais(QString texto, const QStringList &segredos) {
    // Secrets first: an address quoted with a decoded space in its query would
    // otherwise keep the part after the space.
    const QString marca = QStringLiteral("***");
    for (const QString &segredo : segredos) {
        if (segredo.isEmpty()) {
            continue;
        }
        texto.replace(segredo, marca);
        const QString codificado = QString::fromLatin1(QUrl::toPercentEncoding(segredo));
        if (codificado != segredo) {
            texto.replace(codificado, marca, Qt::CaseInsensitive);
        }
        QString formulario = codificado;
        formulario.replace(QStringLiteral("%20"), QStringLiteral("+"));
        if (formulario != codificado) {
            texto.replace(formulario, marca, Qt::CaseInsensitive);
        }
    }
    static const QRegularExpression endereco(
        QStringLiteral("([A-Za-z][A-Za-z0-9+.\\-]*://)(?:[^/\\s?#@]*@)?([^/\\s?#]*)[^\\s\"'<>]*"));
    texto.replace(endereco, QStringLiteral("\\1\\2"));
    return texto;
}

} // namespace zuna
