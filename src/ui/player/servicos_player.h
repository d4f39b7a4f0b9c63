// What the player screen's parts read in common: the app's services the
// screen took from its scope record, and what plays. The screen owns one of
// each and every part keeps a pointer to them, so a part reads what it needs
// instead of asking the screen one question at a time; a test fills them in
// with its own fakes.
#pragma once

#include "catalogue/canal.h"
#include "catalogue/temporadas.h"
#include "catalogue/titulo.h"
#include "player/tipos_player.h"
#include "ui/player/regras_player.h"

#include <QPointer>
#include <QString>
#include <optional>

namespace zuna {

class AjustesSessaoPlayer;
class AppLocalizations;
class ArmazemMetricasPlayer;
class CacheSegmentosSalto;
class ControladorCatalogo;
class ControladorPlayer;
class Definicoes;
class GestorPlayer;
class HistoricoCanais;
class MemoriaFaixasSerie;
class MensagensQml;
class ProgressoVisualizacao;
class Roteador;
class SincronizacaoWatchNext;
struct ServicosApp;

struct Q_DECL_EXPORT ServicosPlayer {
    QPointer<ControladorCatalogo> catalogo;
    QPointer<GestorPlayer> gestor;
    QPointer<Definicoes> definicoes;
    QPointer<ProgressoVisualizacao> progresso;
    QPointer<MemoriaFaixasSerie> faixasSerie;
    QPointer<HistoricoCanais> historico;
    QPointer<AjustesSessaoPlayer> ajustes;
    QPointer<Roteador> roteador;
    QPointer<CacheSegmentosSalto> segmentosSalto;
    QPointer<SincronizacaoWatchNext> watchNext;
    QPointer<ArmazemMetricasPlayer> metricas;
    // The messages the texts come from (without them, the default language's).
    QPointer<MensagensQml> mensagens;
    // The engine, once the screen is attached to it; it stays known after.
    QPointer<ControladorPlayer> controlador;

    // What taking the app's services changed: one the screen's start waits
    // for, the metrics store, or one only read when needed (it starts nothing).
    struct Troca {
        bool mudou = false;
        bool metricas = false;
        bool lidos = false;
    };
    // Takes the services of the app's record; one already held changes nothing.
    Troca tomar(const ServicosApp &app);

    const AppLocalizations &textos() const;
    // The channel list as the settings show it, numbered from 1 in its order
    // (all channels without settings, none without a catalogue).
    ListaCanais canaisVisiveis() const;
};

// The channel, film or episode on the screen, as the route asked for it and
// as the catalogue filled it in, with the engine's last snapshot.
struct ReproducaoAtual {
    TipoReproducao tipo = TipoReproducao::canal;
    QString idConteudo;
    // The film's source the viewer chose.
    std::optional<int> indiceFonte;
    std::optional<QString> idEpisodio;
    CanalPtr canal;
    TituloPtr titulo;
    TemporadasSerie temporadas;
    std::optional<Episodio> episodio;
    InstantaneoPlayer atual;
    // The screen let everything go: nothing starts any more.
    bool libertado = false;

    bool eCanal() const { return tipo == TipoReproducao::canal; }
    bool eEpisodio() const { return tipo == TipoReproducao::episodio; }
    int fonte() const { return indiceFonte.value_or(0); }
};

} // namespace zuna
