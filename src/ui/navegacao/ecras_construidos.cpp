// The screens that exist, by the name the route table gives them.
//
// A screen is the QML file <Name>.qml of module Zuna (listed with zuna_qml() in
// its folder's CMakeLists.txt). A route whose screen is not listed here shows an
// empty page. To put your screen on its route, add its name below, one line;
// it then receives the route's arguments as its initial properties (see
// rotas.cpp for the names, e.g. `required property string idTitulo`).
#include "ui/navegacao/roteador.h"

namespace zuna {

QStringList ecrasConstruidos() {
    return {
        QStringLiteral("ConchaPrincipal"),
        QStringLiteral("EcraBoasVindas"),
        QStringLiteral("EcraLigar"),
        QStringLiteral("EcraAvisosFornecedor"),
        QStringLiteral("EcraBloqueio"),
        QStringLiteral("PaginaErroRota"),
        QStringLiteral("EcraPerfis"),
        QStringLiteral("EcraEditarPerfil"),
        QStringLiteral("EcraDefinicoes"),
        QStringLiteral("PaginaGrupoDefinicoes"),
        QStringLiteral("EcraCarregamentoCatalogo"),
        QStringLiteral("AvisoAfinacao"),
        QStringLiteral("ChipModoDemo"),
        QStringLiteral("EcraPlayer"),
        QStringLiteral("EcraAtualizacao"),
        QStringLiteral("EcraInfoTecnica"),
        QStringLiteral("EcraPrivacidade"),
        QStringLiteral("EcraFonteCategorias"),
        QStringLiteral("EcraVisibilidadeCategorias"),
        QStringLiteral("EcraInicio"),
        QStringLiteral("EcraDetalheTitulo"),
        QStringLiteral("EcraTrailer"),
        QStringLiteral("EcraCanais"),
        QStringLiteral("EcraFilmesSeries"),
        QStringLiteral("EcraColecao"),
        QStringLiteral("EcraPessoa"),
        QStringLiteral("EcraSeccao"),
        QStringLiteral("EcraPesquisa"),
        QStringLiteral("EcraMyZuna"),
    };
}

bool ecraConstruido(const QString &ecra) {
    static const QStringList nomes = ecrasConstruidos();
    return !ecra.isEmpty() && nomes.contains(ecra);
}

} // namespace zuna
