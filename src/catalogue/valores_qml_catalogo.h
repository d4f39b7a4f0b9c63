// How the catalogue's values that may be absent reach QML: an absent number is
// undefined, so a binding tells "no progress yet" from 0; an absent name is the
// empty text.
#pragma once

#include "catalogue/estado_carregamento.h"
#include "metadata/enumeracoes.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace zuna {

QVariant numeroQml(std::optional<double> valor);
QString nomeFaseQml(std::optional<FaseCatalogo> fase);
QString nomeFimAfinacaoQml(std::optional<FimDaAfinacao> fim);

} // namespace zuna
