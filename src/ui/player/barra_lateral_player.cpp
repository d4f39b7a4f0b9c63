/*
 * Stateless functions decide from the passed values whether the touch side bar shows, which
 * buttons its top row has and whether it is compact. The QML list is converted from the typed one,
 * so order and conditions live in one place.
 */
#include "ui/player/barra_lateral_player.h"

#include <QVariantMap>

namespace zuna {

bool mostraBarraLateral(ClasseAparelho classe, bool comCanal, bool controlosVisiveis, bool painelOpcoesAberto) {
    const bool toque = classe == ClasseAparelho::telemovel || classe == ClasseAparelho::tablet;
    return toque && comCanal && controlosVisiveis && !painelOpcoesAberto;
}

QList<BotaoBarraLateral> botoesBarraLateral(bool comInicioPrograma) {
    QList<BotaoBarraLateral> r{{QStringLiteral("canais"), QStringLiteral("list"), QStringLiteral("canais")}};
    if (comInicioPrograma) {
        r.append({QStringLiteral("guia"), QStringLiteral("calendar_today"), QStringLiteral("guia")});
    }
    r.append({QStringLiteral("opcoes"), QStringLiteral("tune"), QStringLiteral("maisOpcoes")});
    return r;
}

QVariantList botoesBarraLateralQml(bool comInicioPrograma) {
    QVariantList r;
    for (const BotaoBarraLateral &b : botoesBarraLateral(comInicioPrograma)) {
        // QML looks these keys up by name, and `chave` carries the field `chaveTexto`; a key
        // changed only here would read as undefined there.
        r << QVariantMap{{QStringLiteral("tipo"), b.tipo},
                         {QStringLiteral("icone"), b.icone},
                         {QStringLiteral("chave"), b.chaveTexto}};
    }
    return r;
}

bool barraLateralCompacta(double largura) { return largura < 600; }

} // namespace zuna
