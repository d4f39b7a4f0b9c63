/*
 * Keeps the published scope in one file-wide QPointer, which becomes null by itself when that
 * scope is destroyed.
 */
#include "ui/navegacao/escopo_app.h"

#include <QPointer>

namespace zuna {

namespace {
QPointer<EscopoApp> escopoAtual;
} // namespace

EscopoApp::EscopoApp(const ServicosApp &servicos, QObject *parent) : QObject(parent), servicos_(servicos) {
}

EscopoApp *EscopoApp::atual() {
    return escopoAtual;
}

void EscopoApp::definirAtual(EscopoApp *escopo) {
    escopoAtual = escopo;
}

} // namespace zuna
