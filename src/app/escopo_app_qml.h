// The scope record as screens reach it: `EscopoApp.perfis`, `EscopoApp.definicoes`…
// The object is the one the root state owns (C++ ownership).
#pragma once

#include "ui/navegacao/escopo_app.h"

#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

namespace zuna {

struct EscopoAppQml {
    Q_GADGET
    QML_FOREIGN(zuna::EscopoApp)
    QML_NAMED_ELEMENT(EscopoApp)
    QML_SINGLETON
public:
    static EscopoApp *create(QQmlEngine *motor, QJSEngine *js);
};

} // namespace zuna
