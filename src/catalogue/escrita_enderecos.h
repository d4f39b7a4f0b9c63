// How a stored catalogue writes an address: in the place of the address itself,
// without the sources' credentials.
#pragma once

#include "net/escritor_json.h"

#include <QString>

namespace zuna {

class EscritaEnderecos {
public:
    virtual ~EscritaEnderecos() = default;
    virtual void escrever(EscritorJson &escritor, const QString &endereco) = 0;
};

} // namespace zuna
