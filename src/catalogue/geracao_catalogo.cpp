/*
 * Builds callable checks that a generation is still current.
 */
#include "catalogue/geracao_catalogo.h"

#include <QPointer>

namespace zuna {

std::function<bool()> GeracaoCatalogo::verificador(int geracao) const {
    // `eu` becomes null when the owner is destroyed, so it is tested before `atual_`.
    return [eu = QPointer<const GeracaoCatalogo>(this), geracao] { return eu && eu->atual_ == geracao; };
}

} // namespace zuna
