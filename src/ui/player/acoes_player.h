// What the player screen's input parts (keys, gestures, the options menu)
// read of the screen and ask it to do, as two interfaces the owner of the
// screen's parts (PartesEcraPlayer) implements once. The parts hold them by
// reference and never outlive it; a part test gives a recording stand-in instead.
#pragma once

#include "core/aparelho.h"
#include "player/info_video.h"
#include "player/tipos_player.h"
#include "ui/player/regras_player.h"
#include "ui/player/regras_sob_pedido.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace zuna {

class RelogioLegendas;

// What the screen shows and knows, beyond the records of what plays.
class SituacaoPlayer {
public:
    virtual ~SituacaoPlayer() = default;

    // A sheet or another page is over the player: its input is not the player's.
    virtual bool outraRotaPorCima() const = 0;
    virtual bool controlosVisiveis() const = 0;
    virtual bool painelOpcoesAberto() const = 0;
    virtual bool ecraInteiro() const = 0;
    virtual ClasseAparelho classeAparelho() const = 0;
    // The next-episode card shows.
    virtual bool mostrarProximoEpisodio() const = 0;
    // The situation the key tables decide in.
    virtual ContextoTeclasPlayer contextoTeclas() const = 0;
    // How long a single tap waits for a second one, and the seek step in seconds.
    virtual qint64 intervaloDuploToque() const = 0;
    virtual int passoSeek() const = 0;
    // The channel has a programme start, so its guide sheet can open.
    virtual bool temGuia() const = 0;
    // The options menu's states.
    virtual std::optional<InfoVideo> info() const = 0;
    virtual bool temEpisodioSeguinte() const = 0;
    virtual bool temIntro() const = 0;
    virtual bool canalFavorito() const = 0;
    virtual QString textoAspeto() const = 0;
    virtual std::optional<QString> varianteEscolhida() const = 0;
    virtual RelogioLegendas *relogioLegendas() const = 0;
};

// What the input asks the screen to do.
class AcoesPlayer {
public:
    virtual ~AcoesPlayer() = default;

    // --- the controls ---
    virtual void abrirPainelOpcoes() = 0;
    virtual void fecharPainelOpcoes() = 0;
    // Shows the hidden controls and gives them the focus.
    virtual void mostrarControlos() = 0;
    // The controls count their time again.
    virtual void reiniciarTemporizadorControlos() = 0;
    // Visible controls stay up for their full time again (hidden ones stay hidden).
    virtual void manterControlos() = 0;
    // A seek label ("+10s") on the side it seeks to.
    virtual void mostrarRotuloSalto(const QString &texto, bool direita) = 0;
    virtual void sairDoEcraInteiro() = 0;
    // The subtitles go to their height on the engine; `forcar` also when it did not move.
    virtual void aplicarPosicaoLegendas(bool forcar) = 0;

    // The controls with the options panel open.
    virtual void mostrarOpcoes() = 0;

    // --- playback ---
    // An entry of the options menu whose action is the screen's.
    virtual void executarEntrada(EntradaMenuPlayer entrada) = 0;
    virtual void digitarNumeroCanal(int digito) = 0;
    virtual void alternarPausa() = 0;
    virtual void alternarMudo() = 0;
    virtual void alternarEcraInteiro() = 0;
    // The next step of the aspect cycle.
    virtual void alternarAspeto() = 0;
    virtual void tocarProximoEpisodio() = 0;
    // The intro or the credits on offer.
    virtual void saltarOferta() = 0;
    virtual void sair() = 0;
    // A plain tap: the controls' or the options' toggle.
    virtual void aoTocar() = 0;
    virtual void avancarSegundos(int segundos) = 0;
    virtual bool saltarCanal(int passo) = 0;
    // The channel watched before this one.
    virtual void canalAnterior() = 0;
    virtual void abrirEscolhaCanal() = 0;
    virtual void abrirGuiaCanal() = 0;
    virtual void abrirEscolhaEpisodio() = 0;
    // The audio and subtitles menu, the controls kept up meanwhile.
    virtual void abrirMenuAudioLegendas() = 0;
    // Reopens what plays: from the live edge, or from `inicio`.
    virtual QCoro::Task<> reabrirStream(bool manterReligacao, std::optional<Duracao> inicio) = 0;
    // The film's source by index, and the live variant by hand.
    virtual void escolherIndiceFonte(int indice) = 0;
    virtual void escolherVariante(const QString &url) = 0;
};

} // namespace zuna
