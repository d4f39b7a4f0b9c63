/*
 * Gives the QML engine the current EscopoApp and keeps its ownership in C++.
 */
#include "app/escopo_app_qml.h"

#include <QQmlEngine>

namespace zuna {

EscopoApp *EscopoAppQml::create(QQmlEngine *, QJSEngine *) {
    EscopoApp *escopo = EscopoApp::atual();
    QQmlEngine::setObjectOwnership(escopo, QQmlEngine::CppOwnership);
    return escopo;
}

} // namespace zuna
