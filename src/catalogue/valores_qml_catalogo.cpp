/*
 * Turns optional catalogue values into types QML can bind to, passing present ones through and
 * giving absent ones an empty form.
 */
#include "catalogue/valores_qml_catalogo.h"

namespace zuna {

QVariant numeroQml(std::optional<double> valor) {
    return valor ? QVariant(*valor) : QVariant();
}

QString nomeFaseQml(std::optional<FaseCatalogo> fase) {
    return fase ? nomeFase(*fase) : QString();
}

QString nomeFimAfinacaoQml(std::optional<FimDaAfinacao> fim) {
    return fim ? nomeValor(*fim) : QString();
}

} // namespace zuna
