// What the player screen decides for films and episodes, free of any view:
// the resume fraction, the seen threshold, the series fraction, the next
// episode prompt, the skip offer, the options menu's entries per kind and
// device class, the settings menu's options and the aspect cycle.
#pragma once

#include "account/segmentos_salto.h"
#include "catalogue/temporadas.h"
#include "core/aparelho.h"
#include "player/tipos_player.h"
#include "ui/player/regras_player.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace zuna {

// --- progress ---------------------------------------------------------------------------
// position ÷ duration in whole milliseconds, clamped to 0..1; none while the
// duration is 0 or less.
std::optional<double> fracaoReproduzida(Duracao posicao, Duracao duracao);
// Where to resume a stored fraction `f` of `duracao`: only for 0.02 < f < 0.95.
std::optional<Duracao> posicaoRetomar(double fracao, Duracao duracao);
// Seen at 90 % of the duration.
inline constexpr double limiarVisto = 0.9;
bool atingiuVisto(Duracao posicao, Duracao duracao);
// The series' own fraction while an episode has fraction `f`: a finished
// episode (f ≥ 0.95) with a next one leaves the series at 0.01 while it is not
// up to date (`serieEmDia` is asked only then).
double fracaoDaSerie(double fracao, bool episodioConhecido, bool temSeguinte, const std::function<bool()> &serieEmDia);

// Up to date: some episode is seen and every episode from the first seen one on
// is seen (season 0 left out unless it is all there is).
bool verificarSerieEmDia(const TemporadasSerie &temporadas, const std::function<bool(const QString &)> &visto);
// "T<season>E<number>", the key a finished series keeps for each episode.
QString chaveEpisodioFechado(const Episodio &episodio);

// --- next episode and skip ----------------------------------------------------------------
// c ≥ d × 0.5 (rounded to the microsecond) and c < d, with d > 0.
bool creditosNaSegundaMetade(Duracao creditos, Duracao duracao);
// From the credits (at most 20 s before the end) when they lie in the second
// half, else in the last 90 s; never at or past the end.
bool deveMostrarProximoEpisodio(Duracao duracao, std::optional<Duracao> creditos, Duracao posicao);
// Episodes after `episodio` in its season, only when 3 or fewer; none when the
// season or the episode is not there.
std::optional<int> episodiosRestantesNaTemporada(const TemporadasSerie &temporadas, const Episodio &episodio);

struct OfertaSalto {
    TipoSalto tipo = TipoSalto::intro;
    // The segment's end.
    Duracao alvo{0};
    bool operator==(const OfertaSalto &) const = default;
};
// The intro first, then the recap, each while active and not used; nothing
// unless playing or paused.
std::optional<OfertaSalto> escolherOfertaSalto(bool aTocarOuEmPausa, const std::optional<SegmentoSalto> &intro,
                                               bool introUsada, Duracao posicao,
                                               const std::optional<SegmentoSalto> &resumo, bool resumoUsado);

// --- menus --------------------------------------------------------------------------------
enum class EntradaMenuPlayer {
    alternarPausa,
    proximoEpisodio,
    ecraInteiro,
    recomecar,
    saltarIntro,
    episodios,
    bloqueioRotacao,
    recarregar,
    favorito,
    qualidade,
    audioLegendas,
    aspeto,
    velocidade,
    fonte,
    definicoes,
    informacao,
};
QString nomeEntradaMenuPlayer(EntradaMenuPlayer entrada);

struct ContextoMenuPlayer {
    TipoReproducao tipo = TipoReproducao::canal;
    ClasseAparelho classe = ClasseAparelho::desktop;
    bool temEpisodioSeguinte = false;
    bool tituloConhecido = false;
    bool temIntro = false;
    bool canalConhecido = false;
    int numeroFontes = 0;
};
// Every class but phone and tablet.
bool eClasseDesktop(ClasseAparelho classe);
// The options menu, in order; the on-demand quick actions come first.
QList<EntradaMenuPlayer> entradasMenuPlayer(const ContextoMenuPlayer &contexto);
// The on-demand quick actions carry the level-1 flag.
bool eEntradaPrimeiroNivel(EntradaMenuPlayer entrada);

enum class OpcaoMenuDefinicoes {
    seek,
    seekBarra,
    buffer,
    qualidade,
    tamanhoLegenda,
    posicaoLegenda,
    corLegenda,
    fundoLegenda,
};
QString nomeOpcaoMenuDefinicoes(OpcaoMenuDefinicoes opcao);
QList<OpcaoMenuDefinicoes> opcoesMenuDefinicoes(bool sobPedido, bool classeDesktop);
// The pickers' values.
QList<int> passosSeekOferecidos();
QList<int> passosBarraOferecidos();
QList<double> velocidadesOferecidas();
QList<double> tamanhosLegendaOferecidos();
QList<double> posicoesLegendaOferecidas();

// --- aspect ---------------------------------------------------------------------------------
// The next of automatico, 16:9, 4:3, preencher, then back to automatico.
Aspeto aspetoSeguinte(Aspeto aspeto);
// How the picture fits the area: contain, a forced ratio filled, or cover.
struct AjusteAspeto {
    enum class Modo { conter, preencherRazao, cobrir };
    Modo modo = Modo::conter;
    std::optional<double> razao;
};
AjusteAspeto ajusteDoAspeto(Aspeto aspeto);

// --- gestures -------------------------------------------------------------------------------
enum class BordaGesto { nenhuma, esquerda, direita };
inline constexpr double margemBordaGesto = 64;
BordaGesto bordaDoToque(double x, double largura);
// The end of a horizontal drag from `borda`: acts for a sum of at least 48 px
// inward or a flick faster than 600 px/s inward.
bool arrastoHorizontalAge(BordaGesto borda, double soma, double velocidade);
// The end of a vertical drag on live TV: +1 (upward, next channel), −1
// (downward) or 0.
int passoArrastoVertical(double soma, double velocidade);
// A double tap: −1 in the left third, +1 in the right third, 0 in between.
int ladoDuploToque(double x, double largura);

} // namespace zuna
