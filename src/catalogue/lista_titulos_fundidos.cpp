/*
 * Resolves each base title through the controller at access time, so no merged title is stored
 * here.
 */
#include "catalogue/lista_titulos_fundidos.h"

#include "catalogue/controlador_catalogo.h"

namespace zuna {

TituloPtr ListaTitulosFundidos::em(qsizetype indice) const {
    const TituloPtr &base = (*base_)[static_cast<std::size_t>(indice)];
    const TituloPtr fundido = controlador_->tituloPorId(base->id);
    return fundido ? fundido : base;
}

} // namespace zuna
