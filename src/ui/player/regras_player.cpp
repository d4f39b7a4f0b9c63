/*
 * Decides when to reopen a stream or give up, which network notice to show, and which action a key
 * stands for. Each function works from its arguments and constants alone, so the caller keeps the
 * elapsed time, the attempt number and the key context, and carries out the answer. A key runs
 * through tables that depend on what is playing: teclaAtalho asks teclaLetra first, while
 * teclaSeta stands apart. A key with no meaning in the situation gives nenhuma.
 */
#include "ui/player/regras_player.h"

#include <algorithm>

namespace zuna {

// The switch names each value and has no default, so a compiler that warns about unhandled enum
// values points here when one is added. The empty string after it is reached just by a number
// outside the enum.
QString textoPassoReligar(PassoReligar passo) {
    switch (passo) {
    case PassoReligar::esperar: return QStringLiteral("PassoReligar.esperar");
    case PassoReligar::tentar: return QStringLiteral("PassoReligar.tentar");
    case PassoReligar::desistir: return QStringLiteral("PassoReligar.desistir");
    }
    return {};
}

QString textoAvisoRede(AvisoRede aviso) {
    switch (aviso) {
    case AvisoRede::aReligar: return QStringLiteral("AvisoRede.aReligar");
    case AvisoRede::semInternet: return QStringLiteral("AvisoRede.semInternet");
    }
    return {};
}

QString textoTipoReproducao(TipoReproducao tipo) {
    switch (tipo) {
    case TipoReproducao::canal: return QStringLiteral("TipoReproducao.canal");
    case TipoReproducao::filme: return QStringLiteral("TipoReproducao.filme");
    case TipoReproducao::episodio: return QStringLiteral("TipoReproducao.episodio");
    }
    return {};
}

// The match is exact and case-sensitive, on the bare name. The prefixed form that
// textoTipoReproducao writes, such as "TipoReproducao.filme", is not accepted back.
std::optional<TipoReproducao> tipoReproducaoDeNome(const QString &nome) {
    if (nome == QLatin1String("canal")) {
        return TipoReproducao::canal;
    }
    if (nome == QLatin1String("filme")) {
        return TipoReproducao::filme;
    }
    if (nome == QLatin1String("episodio")) {
        return TipoReproducao::episodio;
    }
    return std::nullopt;
}

QString textoTipoSalto(TipoSalto tipo) {
    return tipo == TipoSalto::intro ? QStringLiteral("TipoSalto.intro") : QStringLiteral("TipoSalto.resumo");
}

QString rotuloVelocidade(double velocidade) {
    // Comparing a double for equality works here because 1.0 is held exactly; a speed merely close
    // to it still gets a label.
    if (velocidade == 1.0) {
        return {};
    }
    // Fifteen significant digits hide binary rounding, so 1.1 doesn't show a tail of stray digits.
    // The 'g' format also drops trailing zeros, which turns 2.0 into "2"; the next step restores
    // the ".0".
    QString texto = QString::number(velocidade, 'g', 15);
    if (!texto.contains(QLatin1Char('.'))) {
        texto += QStringLiteral(".0");
    }
    return texto + QLatin1Char('x');
}

PassoReligar decidirPassoReligar(std::chrono::milliseconds decorrido, int tentativa) {
    // The clamp keeps the table index valid for any attempt number: −1 reads the first wait and 9
    // reads the last.
    const int i = std::clamp(tentativa, 0, static_cast<int>(atrasosReligar.size()) - 1);
    // A wait that has just run out counts as over: on attempt 0, 1999 ms still waits and 2000 ms
    // tries.
    if (decorrido < atrasosReligar[static_cast<size_t>(i)]) {
        return PassoReligar::esperar;
    }
    // Attempts 0 to 4 reopen the stream once their wait is over. From attempt 5 on, the end of the
    // 18 s wait means giving up, so lengthening the table adds attempts without a change here.
    return i == static_cast<int>(atrasosReligar.size()) - 1 ? PassoReligar::desistir : PassoReligar::tentar;
}

std::optional<AvisoRede> calcularAvisoRede(EstadoPlayer estado, std::chrono::milliseconds aCarregarHa,
                                           std::optional<bool> ligado) {
    // An error counts at once, whatever the loading time; loading counts from exactly 8 s.
    const bool digno = estado == EstadoPlayer::erro || (estado == EstadoPlayer::aCarregar && aCarregarHa >= limiteCargaAviso);
    // With no probe answer yet, neither notice can be justified, so none is given even on an
    // error.
    if (!digno || !ligado) {
        return std::nullopt;
    }
    return *ligado ? AvisoRede::aReligar : AvisoRede::semInternet;
}

// These are the bare enumerator names, without the type prefix that the text functions above put
// in front.
QString nomeAcaoTeclaPlayer(AcaoTeclaPlayer acao) {
    switch (acao) {
    case AcaoTeclaPlayer::nenhuma: return QStringLiteral("nenhuma");
    case AcaoTeclaPlayer::alternarPausa: return QStringLiteral("alternarPausa");
    case AcaoTeclaPlayer::alternarEcraInteiro: return QStringLiteral("alternarEcraInteiro");
    case AcaoTeclaPlayer::alternarMudo: return QStringLiteral("alternarMudo");
    case AcaoTeclaPlayer::alternarAspeto: return QStringLiteral("alternarAspeto");
    case AcaoTeclaPlayer::menuAudioLegendas: return QStringLiteral("menuAudioLegendas");
    case AcaoTeclaPlayer::mostrarOpcoes: return QStringLiteral("mostrarOpcoes");
    case AcaoTeclaPlayer::sair: return QStringLiteral("sair");
    case AcaoTeclaPlayer::canalSeguinte: return QStringLiteral("canalSeguinte");
    case AcaoTeclaPlayer::canalAntes: return QStringLiteral("canalAntes");
    case AcaoTeclaPlayer::canalAnterior: return QStringLiteral("canalAnterior");
    case AcaoTeclaPlayer::mostrarGuia: return QStringLiteral("mostrarGuia");
    case AcaoTeclaPlayer::escolherCanal: return QStringLiteral("escolherCanal");
    case AcaoTeclaPlayer::recuar: return QStringLiteral("recuar");
    case AcaoTeclaPlayer::avancar: return QStringLiteral("avancar");
    case AcaoTeclaPlayer::proximoEpisodio: return QStringLiteral("proximoEpisodio");
    case AcaoTeclaPlayer::escolherEpisodio: return QStringLiteral("escolherEpisodio");
    case AcaoTeclaPlayer::saltarSegmento: return QStringLiteral("saltarSegmento");
    }
    return {};
}

bool eTeclaRetroceder(int tecla) { return tecla == Qt::Key_Escape || tecla == Qt::Key_Back; }

bool eTeclaConfirmar(int tecla) {
    return tecla == Qt::Key_Select || tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
}

std::optional<int> digitoDaTecla(int tecla) {
    // The numeric keypad sends the same codes with the keypad modifier.
    if (tecla >= Qt::Key_0 && tecla <= Qt::Key_9) {
        // Qt numbers the digit keys in one unbroken run, so the difference is the digit itself:
        // Key_7 gives 7.
        return tecla - Qt::Key_0;
    }
    return std::nullopt;
}

namespace {
bool eCanal(const ContextoTeclasPlayer &c) { return c.tipo == TipoReproducao::canal; }

// Without tracks to choose from, the key does nothing instead of opening an empty menu.
AcaoTeclaPlayer menuFaixas(const ContextoTeclasPlayer &c) {
    return c.podeEscolherFaixas ? AcaoTeclaPlayer::menuAudioLegendas : AcaoTeclaPlayer::nenhuma;
}

// The remote's next-episode keys: the next episode, else the picker of an
// episode; a film has neither.
AcaoTeclaPlayer proximoOuEscolher(const ContextoTeclasPlayer &c) {
    if (c.temEpisodioSeguinte) {
        return AcaoTeclaPlayer::proximoEpisodio;
    }
    return c.tipo == TipoReproducao::episodio ? AcaoTeclaPlayer::escolherEpisodio : AcaoTeclaPlayer::nenhuma;
}

AcaoTeclaPlayer escolherEpisodioSeHouver(const ContextoTeclasPlayer &c) {
    return c.tipo == TipoReproducao::episodio ? AcaoTeclaPlayer::escolherEpisodio : AcaoTeclaPlayer::nenhuma;
}
} // namespace

// The context matters as much as the key: a channel zaps where on-demand titles seek or change
// episode. Keys such as J and L return nenhuma on a channel, which teclaAtalho reads as not
// handled here.
AcaoTeclaPlayer teclaLetra(int tecla, const ContextoTeclasPlayer &c) {
    const bool canal = eCanal(c);
    switch (tecla) {
    case Qt::Key_Space:
    case Qt::Key_K: return AcaoTeclaPlayer::alternarPausa;
    case Qt::Key_F: return AcaoTeclaPlayer::alternarEcraInteiro;
    case Qt::Key_M: return AcaoTeclaPlayer::alternarMudo;
    case Qt::Key_I: return AcaoTeclaPlayer::alternarAspeto;
    case Qt::Key_C: return menuFaixas(c);
    case Qt::Key_PageUp: return canal ? AcaoTeclaPlayer::canalSeguinte : AcaoTeclaPlayer::nenhuma;
    // On-demand, this key goes on to the next episode, while Page Up has no counterpart there.
    case Qt::Key_PageDown:
        if (canal) {
            return AcaoTeclaPlayer::canalAntes;
        }
        return c.temEpisodioSeguinte ? AcaoTeclaPlayer::proximoEpisodio : AcaoTeclaPlayer::nenhuma;
    case Qt::Key_J: return canal ? AcaoTeclaPlayer::nenhuma : AcaoTeclaPlayer::recuar;
    case Qt::Key_L: return canal ? AcaoTeclaPlayer::nenhuma : AcaoTeclaPlayer::avancar;
    case Qt::Key_N:
        return !canal && c.temEpisodioSeguinte ? AcaoTeclaPlayer::proximoEpisodio : AcaoTeclaPlayer::nenhuma;
    default: return AcaoTeclaPlayer::nenhuma;
    }
}

AcaoTeclaPlayer teclaAtalho(int tecla, const ContextoTeclasPlayer &c) {
    // A letter key refused here, such as C without tracks, also goes through the second switch.
    // That is harmless as long as no key appears in both tables with different meanings.
    if (const AcaoTeclaPlayer letra = teclaLetra(tecla, c); letra != AcaoTeclaPlayer::nenhuma) {
        return letra;
    }
    const bool canal = eCanal(c);
    switch (tecla) {
    case Qt::Key_Menu: return AcaoTeclaPlayer::mostrarOpcoes;
    case Qt::Key_MediaStop: return AcaoTeclaPlayer::sair;
    // Subtitle and Closed Caption Toggle: Qt gives both the one code (a
    // remote's caption button reaches it as the subtitle key).
    case Qt::Key_Subtitle: return menuFaixas(c);
    case Qt::Key_Info: return AcaoTeclaPlayer::alternarAspeto;
    case Qt::Key_ChannelUp: return canal ? AcaoTeclaPlayer::canalSeguinte : proximoOuEscolher(c);
    // On-demand, the backward keys open the episode picker instead of stepping back; a film gets
    // nothing.
    case Qt::Key_ChannelDown: return canal ? AcaoTeclaPlayer::canalAntes : escolherEpisodioSeHouver(c);
    case Qt::Key_MediaLast: return canal ? AcaoTeclaPlayer::canalAnterior : AcaoTeclaPlayer::nenhuma;
    case Qt::Key_Guide: return canal && c.guiaDisponivel ? AcaoTeclaPlayer::mostrarGuia : AcaoTeclaPlayer::nenhuma;
    case Qt::Key_MediaTogglePlayPause: return canal ? AcaoTeclaPlayer::nenhuma : AcaoTeclaPlayer::alternarPausa;
    case Qt::Key_AudioRewind: return canal ? AcaoTeclaPlayer::nenhuma : AcaoTeclaPlayer::recuar;
    case Qt::Key_AudioForward: return canal ? AcaoTeclaPlayer::nenhuma : AcaoTeclaPlayer::avancar;
    case Qt::Key_MediaNext: return canal ? AcaoTeclaPlayer::nenhuma : proximoOuEscolher(c);
    case Qt::Key_MediaPrevious: return canal ? AcaoTeclaPlayer::nenhuma : escolherEpisodioSeHouver(c);
    default: return AcaoTeclaPlayer::nenhuma;
    }
}

AcaoTeclaPlayer teclaSeta(int tecla, const ContextoTeclasPlayer &c) {
    // The offer is tested before the arrows, which keep their usual meaning while it shows. With
    // no offer, a confirm key falls to the default and gives nenhuma.
    if (c.ofertaSalto && eTeclaConfirmar(tecla)) {
        return AcaoTeclaPlayer::saltarSegmento;
    }
    const bool canal = eCanal(c);
    switch (tecla) {
    // Up zaps −1 here, the reverse of Page Up and Channel Up, which zap +1. Keep the two
    // directions apart when changing either table.
    case Qt::Key_Up: return canal ? AcaoTeclaPlayer::canalAntes : escolherEpisodioSeHouver(c);
    case Qt::Key_Down: return canal ? AcaoTeclaPlayer::canalSeguinte : AcaoTeclaPlayer::nenhuma;
    case Qt::Key_Left: return canal ? AcaoTeclaPlayer::escolherCanal : AcaoTeclaPlayer::recuar;
    case Qt::Key_Right:
        if (canal) {
            return c.guiaDisponivel ? AcaoTeclaPlayer::mostrarGuia : AcaoTeclaPlayer::nenhuma;
        }
        return AcaoTeclaPlayer::avancar;
    default: return AcaoTeclaPlayer::nenhuma;
    }
}

} // namespace zuna
