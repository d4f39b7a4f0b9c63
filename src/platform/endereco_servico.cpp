/*
 * Normalises configured service addresses and checks their form by parsing, without any network
 * access.
 */
#include "platform/endereco_servico.h"

#include <QUrl>

namespace zuna {

QString semBarrasFinais(QString endereco) {
    while (endereco.endsWith(QLatin1Char('/'))) {
        endereco.chop(1);
    }
    return endereco;
}

QString enderecoConfigurado(Configuracao qual) { return semBarrasFinais(valorConfiguracao(qual).trimmed()); }

bool enderecoServicoValido(const QString &endereco) {
    // Strict mode refuses malformed text that Qt's tolerant mode would repair.
    const QUrl url(endereco, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    return url.isValid() && (esquema == QLatin1String("http") || esquema == QLatin1String("https")) &&
           !url.host().isEmpty() && !url.hasQuery() && !url.hasFragment();
}

} // namespace zuna
