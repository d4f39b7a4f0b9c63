/*
 * Holds one message and its visibility for QML, with a one-shot timer that hides it.
 */
#include "ui/kit/avisos_app.h"

#include "platform/diagnostico.h"

#include <QQmlEngine>
#include <algorithm>

namespace zuna {

AvisosApp::AvisosApp() {
    temporizador_.setSingleShot(true);
    connect(&temporizador_, &QTimer::timeout, this, &AvisosApp::esconder);
}

AvisosApp &AvisosApp::processo() {
    // Created on first use and not deleted, so references to it stay valid.
    static AvisosApp *avisos = new AvisosApp;
    return *avisos;
}

AvisosApp *AvisosApp::create(QQmlEngine *, QJSEngine *) {
    // Keeps the QML engine from deleting the object that C++ callers share.
    QQmlEngine::setObjectOwnership(&processo(), QQmlEngine::CppOwnership);
    return &processo();
}

void AvisosApp::mostrar(const QString &texto, int ms) {
    if (texto.isEmpty()) {
        return;
    }
    texto_ = texto;
    visivel_ = true;
    qCInfo(zunaDiagnostico, "DiduZivo: aviso da aplicação: %s", qPrintable(texto));
    // Restarting gives a replacement message its full time.
    temporizador_.start(std::max(1, ms));
    Q_EMIT mudou();
}

void AvisosApp::esconder() {
    temporizador_.stop();
    if (visivel_) {
        visivel_ = false;
        Q_EMIT mudou();
    }
}

} // namespace zuna
