/*
 * Maps the load's phase to a translated text, handing the refining phase over to `textoAfinacao`,
 * which works out the counts and the percentage.
 */
#include "catalogue/textos_fase_catalogo.h"

#include "l10n/app_localizations.h"

#include <QtMath>

namespace zuna {

std::optional<QString> textoFaseCatalogo(const DadosCarregamento &carga, const EstadoAfinacao &afinacao,
                                         const AppLocalizations &textos) {
    if (!carga.fase) {
        return std::nullopt;
    }
    switch (*carga.fase) {
    case FaseCatalogo::aLigar: return textos.aLigar();
    case FaseCatalogo::aCarregarCanais: return textos.aCarregarCanais();
    case FaseCatalogo::aCarregarFilmesESeries: return textos.aCarregarFilmesESeries();
    case FaseCatalogo::aAfinar: return textoAfinacao(afinacao, textos);
    }
    // Reached only by a value outside the listed phases; without a `default`, compilers can warn
    // when a new phase has no case.
    return std::nullopt;
}

QString textoAfinacao(const EstadoAfinacao &afinacao, const AppLocalizations &textos) {
    const int feitos = afinacao.feitos();
    const int total = afinacao.total();
    // Rounds to the nearest whole: 2 of 3 gives 67, and 997 of 1000 already gives 100. The zero
    // test avoids dividing by zero.
    const qint64 percentagem = total == 0 ? 0 : qRound64(double(feitos) / double(total) * 100.0);
    return textos.aAfinarCatalogo(feitos, total, percentagem);
}

} // namespace zuna
