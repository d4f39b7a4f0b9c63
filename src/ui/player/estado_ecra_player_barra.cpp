// The live side bar of phones and tablets: when it shows and what its buttons do.
#include "ui/player/estado_ecra_player.h"

namespace zuna {

bool EstadoEcraPlayer::mostrarBarraLateral() const {
    // A live type alone is not enough: until the channel is loaded, the second argument is false.
    return zuna::mostraBarraLateral(classeAparelho(), eCanal() && reproducao_.canal != nullptr, controlosVisiveis(),
                                    painelOpcoesAberto());
}

QVariantList EstadoEcraPlayer::botoesBarraLateralQml() const {
    QVariantList r;
    if (!reproducao_.canal) {
        return r;
    }
    // The row depends on whether the current programme's start is known.
    for (const BotaoBarraLateral &b : botoesBarraLateral(reproducao_.canal->inicioPrograma.has_value())) {
        // The "tipo" string is the kind that ativarBotaoLateral() compares when the button is
        // pressed.
        r << QVariantMap{{QStringLiteral("tipo"), b.tipo},
                         {QStringLiteral("icone"), b.icone},
                         {QStringLiteral("chave"), b.chaveTexto}};
    }
    return r;
}

void EstadoEcraPlayer::ativarBotaoLateral(const QString &tipo) {
    // Guards all the branches, so a press before the channel loads does nothing.
    if (!reproducao_.canal) {
        return;
    }
    if (tipo == u"canais") {
        abrirEscolhaCanal();
    } else if (tipo == u"guia") {
        abrirGuiaCanal();
    } else if (tipo == u"opcoes") {
        abrirPainelOpcoes();
    } else if (tipo == u"favorito") {
        alternarFavoritoCanal();
    } else if (tipo == u"subir") {
        // Up is +1 and down is -1; other strings fall through without effect.
        saltarCanal(1);
    } else if (tipo == u"descer") {
        saltarCanal(-1);
    }
}

} // namespace zuna
