// The catalogue's calls to the account service: re-reading the lists the
// account names for this device, and reporting a provider list's expiry.
#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

namespace zuna {

class ClienteConta;
class ControladorCatalogo;

// The provider lists the account names, or the account marked as having none.
// Failures pass on; the periodic check waits for its next period.
QCoro::Task<> reverListasDoFornecedor(std::shared_ptr<ClienteConta> cliente, QPointer<ControladorCatalogo> catalogo,
                                      QString idAparelho);

// One provider list's expiry, reported under the device id the catalogue knows;
// fails without one.
QCoro::Task<> reportarValidadeLista(std::shared_ptr<ClienteConta> cliente, QPointer<ControladorCatalogo> catalogo,
                                    QString idLista, std::optional<QDateTime> expiraEm, QString estado);

} // namespace zuna
