/*
 * Waits for the stored sources to be read, then writes log lines from them or from the
 * controller's title and channel counts.
 */
#include "catalogue/catalogo_inicial.h"

#include "catalogue/controlador_catalogo.h"
#include "platform/diagnostico.h"
#include "sources/conta/repositorio_fontes.h"

namespace zuna {

QCoro::Task<> relatarCatalogoInicial(QPointer<RepositorioFontes> fontes, QPointer<ControladorCatalogo> catalogo) {
    if (!fontes) {
        co_return;
    }
    auto leitura = fontes->ler();
    const QList<Fonte> guardadas = co_await leitura;
    // The controller can be destroyed while the read is suspended, which turns the QPointer null,
    // so it is tested after the wait. `fontes` is not touched past this point.
    if (!catalogo) {
        co_return;
    }
    if (guardadas.isEmpty()) {
        qCInfo(zunaDiagnostico, "DiduZivo: catálogo de demonstração: %lld títulos, %lld canais",
               static_cast<long long>(catalogo->titulosCatalogo()->size()),
               static_cast<long long>(catalogo->listaCanais()->size()));
        co_return;
    }
    for (const Fonte &f : guardadas) {
        if (f.passwordEmFalta) {
            qCInfo(zunaDiagnostico, "DiduZivo: a fonte %s precisa de voltar a receber a palavra-passe",
                   qPrintable(f.id));
        }
    }
}

} // namespace zuna
