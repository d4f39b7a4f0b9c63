// What the screens write for the catalogue's load phase and for the
// refinement's progress, in the language of the given texts.
#pragma once

#include "catalogue/estado_afinacao.h"
#include "catalogue/estado_carregamento.h"

#include <QString>
#include <optional>

namespace zuna {

class AppLocalizations;

// The text of the load's phase; none when no phase is running. The refining
// phase shows the refinement's progress.
std::optional<QString> textoFaseCatalogo(const DadosCarregamento &carga, const EstadoAfinacao &afinacao,
                                         const AppLocalizations &textos);
// "a afinar catálogo… done/total (percent%)" (percent 0 when total is 0).
QString textoAfinacao(const EstadoAfinacao &afinacao, const AppLocalizations &textos);

} // namespace zuna
