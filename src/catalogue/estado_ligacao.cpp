#include "catalogue/estado_ligacao.h"

#include "catalogue/controlador_catalogo.h"
#include "core/relogio.h"
#include "platform/armazem_preferencias.h"

#include <stdexcept>

namespace zuna {

EstadoLigacao &EstadoLigacao::de(ControladorCatalogo &catalogo, ArmazemPreferencias *armazem) {
    if (auto *existente = catalogo.findChild<EstadoLigacao *>(QString(), Qt::FindDirectChildrenOnly)) {
        return *existente;
    }
    ArmazemPreferencias *a = armazem ? armazem : ArmazemPreferencias::global();
    if (!a) {
        throw std::logic_error("EstadoLigacao sem armazém de preferências");
    }
    return *new EstadoLigacao(catalogo, *a);
}

EstadoLigacao::EstadoLigacao(ControladorCatalogo &catalogo, ArmazemPreferencias &armazem)
    : QObject(&catalogo), catalogo_(&catalogo), expiracoes_(armazem),
      listasDoFornecedor_(
          [this](QString id, std::optional<QDateTime> expiraEm, QString estado) -> QCoro::Task<> {
              // The reports go out only once this device has an id with the account service.
              if (!catalogo_ || !catalogo_->carga().idAparelho) {
                  throw std::logic_error("sem device_id");
              }
              if (!reportar_) {
                  throw std::logic_error("serviço de conta indisponível");
              }
              auto envio = reportar_(std::move(id), std::move(expiraEm), std::move(estado));
              co_await envio;
          },
          Relogio::sistema()) {}

void EstadoLigacao::aplicar(const DecisaoExpiracao &decisao) {
    bloqueio_ = decisao.bloqueio;
    fontesExpiradas_ = decisao.fontesExpiradas;
    avisosExpiracao_ = decisao.avisosExpiracao;
    Q_EMIT mudou();
}

} // namespace zuna
