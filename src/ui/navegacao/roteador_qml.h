// The router as QML sees it (`EscopoApp.roteador`): created by the root state only.
#pragma once

#include "ui/navegacao/roteador.h"

#include <QtQml/qqml.h>

namespace zuna {

struct RoteadorQml {
    Q_GADGET
    QML_FOREIGN(zuna::Roteador)
    QML_NAMED_ELEMENT(Roteador)
    QML_UNCREATABLE("the root state creates the router")
};

} // namespace zuna
