// What the catalogue holds before the linking screen starts it, said once in
// the log: the demo catalogue when the device has no source, else the stored
// sources that need their password again (the linking screen starts from them).
#pragma once

#include <QCoroTask>
#include <QPointer>

namespace zuna {

class ControladorCatalogo;
class RepositorioFontes;

QCoro::Task<> relatarCatalogoInicial(QPointer<RepositorioFontes> fontes, QPointer<ControladorCatalogo> catalogo);

} // namespace zuna
