// The form of an outside service's address that paths are joined to, and the
// check that it names a web server: shared by every client of a configured
// address, so that "https://host/" and "https://host" reach the same place.
#pragma once

#include "platform/configuracao.h"

#include <QString>

namespace zuna {

// Without the slashes at its end.
QString semBarrasFinais(QString endereco);
// The configured address, trimmed and without the slashes at its end; empty
// when the service is off.
QString enderecoConfigurado(Configuracao qual);
// An absolute http or https address with a host, and no query or fragment.
bool enderecoServicoValido(const QString &endereco);

} // namespace zuna
