// The player screen's decisions, free of any view: the reconnection schedule,
// the network notice, and what each keyboard or remote-control key does in
// the screen's current situation. The screen state only feeds and obeys them.
#pragma once

#include "player/tipos_player.h"

#include <QString>
#include <Qt>
#include <array>
#include <chrono>
#include <optional>

namespace zuna {

enum class PassoReligar { esperar, tentar, desistir };
QString textoPassoReligar(PassoReligar passo);

// reconnecting; no internet
enum class AvisoRede { aReligar, semInternet };
QString textoAvisoRede(AvisoRede aviso);

enum class TipoReproducao { canal, filme, episodio };
QString textoTipoReproducao(TipoReproducao tipo);
// "canal", "filme", "episodio"; none for anything else.
std::optional<TipoReproducao> tipoReproducaoDeNome(const QString &nome);

enum class TipoSalto { intro, resumo };
QString textoTipoSalto(TipoSalto tipo);

// The speed label: "" at exactly 1.0, else the shortest decimal form with at
// least one decimal and an "x" (1.5x, 2.0x, 0.75x).
QString rotuloVelocidade(double velocidade);

// Waits before each reopen attempt, by attempt number (clamped to 0..5); the
// last one is the wait before giving up.
inline constexpr std::array<std::chrono::milliseconds, 6> atrasosReligar = {
    std::chrono::seconds(2), std::chrono::seconds(4), std::chrono::seconds(8),
    std::chrono::seconds(12), std::chrono::seconds(16), std::chrono::seconds(18)};
// Loading this long (or any error) is worth a notice.
inline constexpr std::chrono::milliseconds limiteCargaAviso = std::chrono::seconds(8);
// Connectivity probes are at least this far apart.
inline constexpr std::chrono::milliseconds espacoSondas = std::chrono::seconds(4);

PassoReligar decidirPassoReligar(std::chrono::milliseconds decorrido, int tentativa);
// `ligado`: the last connectivity probe's answer, none while unknown.
std::optional<AvisoRede> calcularAvisoRede(EstadoPlayer estado, std::chrono::milliseconds aCarregarHa,
                                           std::optional<bool> ligado);

// What a key asks of the player screen.
enum class AcaoTeclaPlayer {
    nenhuma,
    alternarPausa,
    alternarEcraInteiro,
    alternarMudo,
    alternarAspeto,
    menuAudioLegendas,
    mostrarOpcoes, // show the controls and open the options panel
    sair,
    canalSeguinte, // zap +1
    canalAntes,    // zap −1
    canalAnterior, // the channel watched before
    mostrarGuia,
    escolherCanal,
    recuar,  // seek back by the step
    avancar, // seek forward by the step
    proximoEpisodio,
    escolherEpisodio,
    saltarSegmento,
};
QString nomeAcaoTeclaPlayer(AcaoTeclaPlayer acao);

// What the key tables need to know of the screen.
struct ContextoTeclasPlayer {
    TipoReproducao tipo = TipoReproducao::canal;
    // The channel record carries the start of its current programme.
    bool guiaDisponivel = false;
    bool temEpisodioSeguinte = false;
    // A controller exists and it has audio or subtitle tracks (or an external subtitle is attached).
    bool podeEscolherFaixas = false;
    bool ofertaSalto = false;
};

// Go Back, Escape, Browser Back.
bool eTeclaRetroceder(int tecla);
// Select, Enter, Numpad Enter.
bool eTeclaConfirmar(int tecla);
// 0 to 9 of the main keyboard or of the numeric keypad.
std::optional<int> digitoDaTecla(int tecla);

// The letter and page keys, for channels and on-demand alike.
AcaoTeclaPlayer teclaLetra(int tecla, const ContextoTeclasPlayer &contexto);
// The letter keys first, then the remote control's and media keys.
AcaoTeclaPlayer teclaAtalho(int tecla, const ContextoTeclasPlayer &contexto);
// The arrows (and a confirm key while a skip is offered).
AcaoTeclaPlayer teclaSeta(int tecla, const ContextoTeclasPlayer &contexto);

} // namespace zuna
