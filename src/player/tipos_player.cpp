/*
 * Turns the player's enumerations and errors into text or numbers. The name functions return each
 * enumerator's own spelling, fixed and independent of the interface language, while
 * `textoErroReproducao` picks a sentence from the localizations it is given. `alturaMaximaDe`
 * turns a quality choice into a number of lines. The functions keep no state, so they can be
 * called in any order.
 */
#include "player/tipos_player.h"

#include "l10n/app_localizations.h"

namespace zuna {

QString nomeEstadoPlayer(EstadoPlayer estado) {
    switch (estado) {
    case EstadoPlayer::aCarregar: return QStringLiteral("aCarregar");
    case EstadoPlayer::aTocar: return QStringLiteral("aTocar");
    case EstadoPlayer::emPausa: return QStringLiteral("emPausa");
    case EstadoPlayer::erro: return QStringLiteral("erro");
    case EstadoPlayer::parado: return QStringLiteral("parado");
    case EstadoPlayer::terminado: return QStringLiteral("terminado");
    }
    // Reached only by a value outside the enumeration; `textoEstadoPlayer` would then give just
    // "EstadoPlayer.", against "EstadoPlayer.aTocar" for a known state.
    return {};
}

QString nomeTipoErroReproducao(TipoErroReproducao tipo) {
    switch (tipo) {
    case TipoErroReproducao::motor: return QStringLiteral("motor");
    case TipoErroReproducao::interrompida: return QStringLiteral("interrompida");
    case TipoErroReproducao::enderecoRecusado: return QStringLiteral("enderecoRecusado");
    }
    return {};
}

// Only a `motor` error uses `mensagem`; the other two kinds return a fixed sentence and drop it.
QString textoErroReproducao(const ErroReproducao &erro, const AppLocalizations &mensagens) {
    switch (erro.tipo) {
    case TipoErroReproducao::interrompida: return mensagens.aTransmissaoFoiInterrompida();
    case TipoErroReproducao::enderecoRecusado: return mensagens.estaFonteNaoAbreAquiExperimenteUma();
    case TipoErroReproducao::motor: break;
    }
    // The engine's text says what failed ("HTTP error 404 Not Found"); without one
    // there is nothing to add to the plain sentence.
    return erro.mensagem.isEmpty() ? mensagens.naoFoiPossivelReproduzirTenteMaisTarde()
                                   : mensagens.naoFoiPossivelReproduzirEsteVideo(erro.mensagem);
}

QString nomePerfilBuffer(PerfilBuffer perfil) {
    switch (perfil) {
    case PerfilBuffer::automatico: return QStringLiteral("automatico");
    case PerfilBuffer::rapido: return QStringLiteral("rapido");
    case PerfilBuffer::estavel: return QStringLiteral("estavel");
    }
    // Unlike the state and error names, an unknown value here gets a usable name, the automatic
    // profile, not an empty string.
    return QStringLiteral("automatico");
}

QString nomeQualidadePreferida(QualidadePreferida qualidade) {
    switch (qualidade) {
    case QualidadePreferida::automatica: return QStringLiteral("automatica");
    case QualidadePreferida::ate1080: return QStringLiteral("ate1080");
    case QualidadePreferida::ate720: return QStringLiteral("ate720");
    }
    return QStringLiteral("automatica");
}

int alturaMaximaDe(QualidadePreferida qualidade) {
    switch (qualidade) {
    case QualidadePreferida::ate1080: return 1080;
    case QualidadePreferida::ate720: return 720;
    case QualidadePreferida::automatica: break;
    }
    // `automatica` breaks out of the switch to get here, so 0 means no limit and must not be
    // compared as a height.
    return 0;
}

QString nomeAspeto(Aspeto aspeto) {
    switch (aspeto) {
    case Aspeto::automatico: return QStringLiteral("automatico");
    case Aspeto::dezasseisPorNove: return QStringLiteral("dezasseisPorNove");
    case Aspeto::quatroPorTres: return QStringLiteral("quatroPorTres");
    case Aspeto::preencher: return QStringLiteral("preencher");
    }
    return {};
}

} // namespace zuna
