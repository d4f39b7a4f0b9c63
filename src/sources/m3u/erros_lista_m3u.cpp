#include "sources/m3u/erros_lista_m3u.h"

#include <stdexcept>

namespace zuna {

void lancarNaoEhM3u() {
    throw std::runtime_error(QStringLiteral("o link não devolveu uma lista M3U (falta #EXTM3U)").toStdString());
}

void lancarListaGrandeDemais() {
    throw std::runtime_error(QStringLiteral("a lista M3U é grande demais (mais de 150 MB)").toStdString());
}

} // namespace zuna
