/*
 * Coroutines that carry data between the account client and the catalogue. The client is held by
 * shared pointer and the catalogue only weakly, so a suspended call keeps the first alive but not
 * the second.
 */
#include "catalogue/listas_da_conta.h"

#include "account/cliente_conta.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/estado_ligacao.h"

#include <stdexcept>

namespace zuna {

QCoro::Task<> reverListasDoFornecedor(std::shared_ptr<ClienteConta> cliente, QPointer<ControladorCatalogo> catalogo,
                                      QString idAparelho) {
    auto leitura = cliente->fontesDaConta(idAparelho);
    const QList<FonteDaConta> listas = co_await leitura;
    // The catalogue may have been destroyed while the read was suspended; the answer is then
    // dropped.
    if (!catalogo) {
        co_return;
    }
    definirListasDoFornecedor(*catalogo, idAparelho, listas);
    if (listas.isEmpty()) {
        marcarContaSemListas(*catalogo);
    }
}

QCoro::Task<> reportarValidadeLista(std::shared_ptr<ClienteConta> cliente, QPointer<ControladorCatalogo> catalogo,
                                    QString idLista, std::optional<QDateTime> expiraEm, QString estado) {
    // Thrown inside the coroutine, so the caller meets it on awaiting the task.
    if (!catalogo || !catalogo->carga().idAparelho) {
        throw std::logic_error("sem device_id");
    }
    auto envio = cliente->reportarValidadeLista(*catalogo->carga().idAparelho, std::move(idLista),
                                                std::move(expiraEm), std::move(estado));
    co_await envio;
}

} // namespace zuna
