#include "ui/settings/seccoes_definicoes.h"

#include <QHash>

namespace zuna {

QString enderecoSeccaoDefinicoes(const QString &chave) {
    // Section key → the page's QML file in module Zuna.
    static const QHash<QString, QString> paginas = {
        {QStringLiteral("perfis"), QStringLiteral("SeccaoPerfis")},
    };
    const QString pagina = paginas.value(chave);
    return pagina.isEmpty() ? QString() : QStringLiteral("qrc:/Zuna/%1.qml").arg(pagina);
}

} // namespace zuna
