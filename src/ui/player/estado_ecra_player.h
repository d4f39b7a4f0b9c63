// The player screen's state: attaches to the shared player for one channel,
// film or episode, follows every snapshot and carries out the screen's
// actions. What the QML screen (EcraPlayer) reads stays here; the work is its
// parts': the attachment to the shared player, opening what plays, the
// controls' visibility, the stream's supervision, zapping, touch gestures,
// the keys, the options menu and its pickers, the on-demand session, the live
// sheets, the episodes sheet, the subtitles, the channel's favourite, the
// aspect and the summary of what plays with the error texts. The QML only
// lays out and forwards input.
#pragma once

#include "catalogue/canal.h"
#include "catalogue/temporadas.h"
#include "catalogue/titulo.h"
#include "player/relogio_legendas.h"
#include "player/tipos_player.h"
#include "ui/kit/agenda_prazos.h"
#include "ui/kit/folha_agrupada.h"
#include "ui/kit/modais.h"
#include "ui/player/abertura_player.h"
#include "ui/player/acoes_player.h"
#include "ui/player/aspeto_player.h"
#include "ui/player/barra_lateral_player.h"
#include "ui/player/canais_player.h"
#include "ui/player/comandos_player.h"
#include "ui/player/episodios_player.h"
#include "ui/player/favoritos_player.h"
#include "ui/player/folhas_player.h"
#include "ui/player/gestos_player.h"
#include "ui/player/instantaneo_qml.h"
#include "ui/player/legendas_ecra_player.h"
#include "ui/player/ligacao_player.h"
#include "ui/player/menus_player.h"
#include "ui/player/prazos_ecra_player.h"
#include "ui/player/regras_player.h"
#include "ui/player/regras_sob_pedido.h"
#include "ui/player/resumo_player.h"
#include "ui/player/resumo_reproducao.h"
#include "ui/player/saida_player.h"
#include "ui/player/servicos_player.h"
#include "ui/player/sessao_sob_pedido.h"
#include "ui/player/supervisor_stream.h"
#include "ui/player/teclas_player.h"
#include "ui/player/visibilidade_controlos.h"
#include "ui/player/zapping_canais.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>

class QKeyEvent;

namespace zuna {

class AppLocalizations;
class CacheSegmentosSalto;
class ControladorPlayer;
class EscopoApp;
class GestorJanela;
class MensagensQml;

class Q_DECL_EXPORT EstadoEcraPlayer : public QObject,
                                       public QQmlParserStatus,
                                       public SituacaoPlayer,
                                       public AcoesPlayer {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_MOC_INCLUDE("l10n/localizacoes_qml.h")
    Q_MOC_INCLUDE("player/controlador_player.h")
    Q_MOC_INCLUDE("player/relogio_legendas.h")
    Q_MOC_INCLUDE("ui/navegacao/escopo_app.h")
    QML_ELEMENT
    // The route's arguments.
    Q_PROPERTY(QString tipoReproducao READ tipoReproducaoNome WRITE definirTipoReproducao NOTIFY argumentosMudaram)
    Q_PROPERTY(QString idConteudo READ idConteudo WRITE definirIdConteudo NOTIFY argumentosMudaram)
    Q_PROPERTY(QVariant indiceFonte READ indiceFonteQml WRITE definirIndiceFonte NOTIFY argumentosMudaram)
    Q_PROPERTY(QVariant idEpisodio READ idEpisodioQml WRITE definirIdEpisodio NOTIFY argumentosMudaram)
    // The app's services: the screen takes what it reads from the record.
    Q_PROPERTY(zuna::EscopoApp *escopo READ escopo WRITE definirEscopo NOTIFY escopoMudou)
    // The messages the screen's texts come from (Localizacoes.mensagens).
    Q_PROPERTY(zuna::MensagensQml *mensagens READ mensagensQml WRITE definirMensagens NOTIFY dependenciasMudaram)

    Q_PROPERTY(zuna::InstantaneoQml *instantaneo READ instantaneo CONSTANT)
    Q_PROPERTY(zuna::ControladorPlayer *controlador READ controlador NOTIFY mudou)
    Q_PROPERTY(bool eCanal READ eCanal NOTIFY argumentosMudaram)
    Q_PROPERTY(bool controlosVisiveis READ controlosVisiveis NOTIFY mudou)
    Q_PROPERTY(bool painelOpcoesAberto READ painelOpcoesAberto NOTIFY mudou)
    Q_PROPERTY(bool cursorVisivel READ cursorVisivel WRITE definirCursorVisivel NOTIFY mudou)
    Q_PROPERTY(bool mudo READ mudo NOTIFY mudou)
    Q_PROPERTY(bool ecraInteiro READ ecraInteiro NOTIFY mudou)
    Q_PROPERTY(double velocidade READ velocidade NOTIFY mudou)
    Q_PROPERTY(QString textoVelocidade READ textoVelocidade NOTIFY mudou)
    Q_PROPERTY(int passoSeek READ passoSeek NOTIFY mudou)
    Q_PROPERTY(int passoBarra READ passoBarra NOTIFY mudou)
    Q_PROPERTY(QString textoRetorno READ textoRetorno NOTIFY mudou)
    Q_PROPERTY(bool retornoDireita READ retornoDireita NOTIFY mudou)
    Q_PROPERTY(QString textoAviso READ textoAviso NOTIFY mudou)
    Q_PROPERTY(QString digitosCanal READ digitosCanal NOTIFY mudou)
    // The layers' conditions.
    Q_PROPERTY(bool mostrarSpinner READ mostrarSpinner NOTIFY mudou)
    Q_PROPERTY(QString textoErro READ textoErro NOTIFY mudou)
    // -1 none, else an AvisoRede.
    Q_PROPERTY(int avisoRede READ avisoRedeQml NOTIFY mudou)
    Q_PROPERTY(QString textoAvisoRede READ textoAvisoRedeQml NOTIFY mudou)
    Q_PROPERTY(bool mostrarCartaoCanal READ mostrarCartaoCanal NOTIFY mudou)
    // Its own signal: the controls report their height while the screen is
    // still showing them, and that must not redraw the layers around them.
    Q_PROPERTY(double posicaoLegendas READ posicaoLegendas NOTIFY posicaoLegendasMudou)
    // What plays, for the controls and the live card.
    Q_PROPERTY(zuna::ResumoReproducao resumo READ resumoReproducao NOTIFY mudou)
    // The video information tags: HDR, resolution, codec, frame rate, bit rate.
    Q_PROPERTY(QStringList etiquetasVideo READ etiquetasVideo NOTIFY infoMudou)
    // Films and episodes: the next-episode card, the skip chip and the aspect label.
    Q_PROPERTY(bool mostrarProximoEpisodio READ mostrarProximoEpisodio NOTIFY mudou)
    Q_PROPERTY(QString textoProximoEpisodio READ textoProximoEpisodio NOTIFY mudou)
    Q_PROPERTY(QString textoEpisodiosRestantes READ textoEpisodiosRestantes NOTIFY mudou)
    // Empty while nothing can be skipped.
    Q_PROPERTY(QString textoSalto READ textoSalto NOTIFY mudou)
    // An Aspeto.
    Q_PROPERTY(int aspeto READ aspetoQml NOTIFY mudou)
    Q_PROPERTY(QString textoAspeto READ textoAspeto NOTIFY mudou)
    Q_PROPERTY(bool rotuloAspetoVisivel READ rotuloAspetoVisivel NOTIFY mudou)
    // Phones and tablets take touch gestures over the video; other classes the pointer.
    Q_PROPERTY(bool camadaToque READ camadaToque NOTIFY mudou)
    // The live side bar of phones and tablets, and its top row: {tipo, icone, chave}.
    Q_PROPERTY(bool mostrarBarraLateral READ mostrarBarraLateral NOTIFY mudou)
    Q_PROPERTY(QVariantList botoesBarraLateral READ botoesBarraLateralQml NOTIFY mudou)
    Q_PROPERTY(bool canalFavorito READ canalFavorito NOTIFY mudou)
    // The options of the controls, each {rotulo, icone, primeiroNivel, detalhe, pilula}.
    Q_PROPERTY(QVariantList entradas READ entradasQml NOTIFY mudou)
    // The clock of an attached online subtitle, which the overlay draws.
    Q_PROPERTY(zuna::RelogioLegendas *relogioLegendas READ relogioLegendas CONSTANT)

public:
    // Tests shorten nothing: every wait is measured on `relogio` (definirRelogio).
    static constexpr qint64 supervisaoMs = 1000;
    static constexpr qint64 avisoDesistenciaMs = SaidaPlayer::avisoDesistenciaMs;
    static constexpr qint64 gravarProgressoMs = 5000;
    static constexpr qint64 rotuloAspetoMs = AspetoPlayer::rotuloMs;
    // How long a tap on a film waits for a second one (the platform's
    // double-click interval; the screen's QML sets it from the style hints).
    qint64 intervaloDuploCliqueMs = 400;

    // A connectivity probe: true when the network answers.
    using Sonda = SupervisorStream::Sonda;
    // Where a short message for the whole application goes (the give-up text).
    using Mensageiro = SaidaPlayer::Mensageiro;

    // One option of the controls.
    using EntradaControlo = MenusPlayer::Entrada;

    explicit EstadoEcraPlayer(QObject *parent = nullptr);
    ~EstadoEcraPlayer() override;

    void classBegin() override {}
    // Creation: registers the key handler, arms the supervision tick and takes
    // the dependencies (the first time they are all there).
    void componentComplete() override;

    // --- arguments and services ---
    TipoReproducao tipo() const { return reproducao_.tipo; }
    QString tipoReproducaoNome() const;
    void definirTipoReproducao(const QString &nome);
    QString idConteudo() const { return reproducao_.idConteudo; }
    void definirIdConteudo(const QString &id);
    QVariant indiceFonteQml() const;
    void definirIndiceFonte(const QVariant &indice);
    QVariant idEpisodioQml() const;
    void definirIdEpisodio(const QVariant &id);
    EscopoApp *escopo() const;
    // Takes the services the screen reads; a record holding the same objects
    // changes nothing. Given after creation, a new service is followed from then on.
    void definirEscopo(EscopoApp *escopo);
    bool subscreveMetricas() const { return ligacao_.subscreveMetricas(); }
    void definirMensagens(MensagensQml *mensagens);
    MensagensQml *mensagensQml() const;
    CacheSegmentosSalto *segmentosSalto() const;
    // Tests: the clock every wait is measured on, the window's full-screen
    // owner (default: the process's), the connectivity probe (default: the
    // account service's host lookup) and the application's message place.
    void definirRelogio(const Relogio *relogio);
    void definirJanela(GestorJanela *janela);
    void definirSonda(Sonda sonda) { supervisor_.definirSonda(std::move(sonda)); }
    void definirMensageiro(Mensageiro mensageiro) { saida_.definirMensageiro(std::move(mensageiro)); }
    AgendaPrazos &agenda() { return agenda_; }
    // The screen's parts.
    VisibilidadeControlos &visibilidade() { return visibilidade_; }
    SupervisorStream &supervisor() { return supervisor_; }
    ZappingCanais &zapping() { return zapping_; }
    SessaoSobPedido &sessao() { return sessao_; }
    FolhasPlayer &folhas() { return folhas_; }
    LegendasEcraPlayer &legendas() { return legendas_; }
    MenusPlayer &menus() { return menus_; }

    // --- subtitles (their part holds them) ---
    using FonteServicoLegendas = LegendasEcraPlayer::FonteServicoLegendas;
    void definirServicoLegendas(FonteServicoLegendas fonte) { legendas_.definirServicoLegendas(std::move(fonte)); }
    RelogioLegendas *relogioLegendas() const override { return legendas_.relogio(); }
    Q_INVOKABLE void abrirMenuAudioLegendasQml();
    // The remote's audio and subtitle key: the menu with the controls kept up meanwhile.
    QCoro::Task<> menuAudioLegendasPorTecla();

    // --- lifecycle ---
    void iniciar();
    void prepararDependencias();
    void ligarAoPlayer();
    // Reopens the current stream: from the start (the live edge) or from `posicaoInicial`.
    QCoro::Task<> reabrirStream(bool manterReligacao = false,
                                std::optional<Duracao> posicaoInicial = std::nullopt) override {
        return abertura_.reabrirStream(manterReligacao, posicaoInicial);
    }
    void aoInstantaneo(const InstantaneoPlayer &instantaneo);
    Q_INVOKABLE void libertar();
    // Full screen on playing, once the screen's first frame is up.
    Q_INVOKABLE void aoPrimeiroFrame();
    bool libertado() const { return reproducao_.libertado; }
    // The 5 s progress tick is running (it runs from creation to disposal).
    bool gravacaoPeriodicaAtiva() const { return agenda_.ativo(progressoPrazo); }

    // --- view ---
    Q_INVOKABLE void definirControlosVisiveis(bool visiveis);
    Q_INVOKABLE void abrirPainelOpcoes() override;
    Q_INVOKABLE void fecharPainelOpcoes() override;
    Q_INVOKABLE void reiniciarTemporizadorControlos() override;
    void mostrarControlos() override;
    void manterControlos() override;
    void mostrarRotuloSalto(const QString &texto, bool direita) override {
        visibilidade_.mostrarRotuloSalto(texto, direita);
    }
    void sairDoEcraInteiro() override;
    Q_INVOKABLE void alternarPausa() { comandos_.alternarPausa(); }
    Q_INVOKABLE void alternarMudo() { comandos_.alternarMudo(); }
    Q_INVOKABLE void sair() override { saida_.sair(); }
    // Relative and absolute seeks of an on-demand stream (nothing for a channel).
    Q_INVOKABLE void avancarSegundos(int segundos) override { comandos_.avancarSegundos(segundos); }
    Q_INVOKABLE void irPara(double segundos) { comandos_.irPara(segundos); }
    // The share of the view the controls' bottom panel covers.
    Q_INVOKABLE void definirDeslocamentoControlos(double fracao);
    Q_INVOKABLE void ativarEntrada(int indice) { menus_.ativarEntrada(indice); }
    Q_INVOKABLE void alternarEcraInteiro();
    // The pointer moved over the player: the pointer and the controls show, the
    // controls count their 6 s again and the pointer hides after 3 s still.
    Q_INVOKABLE void aoMoverRato();
    // A click on the video: play or pause, and the controls show.
    Q_INVOKABLE void aoClicarVideo();
    // A double click on the video: full screen on or off.
    Q_INVOKABLE void aoDuploCliqueVideo();
    Q_INVOKABLE void definirIntervaloDuploClique(int ms) { intervaloDuploCliqueMs = std::max(1, ms); }
    void aplicarPosicaoLegendas(bool forcar = false) override;
    void mostrarRetorno(const QString &texto);
    void definirCursorVisivel(bool visivel);
    bool outraRotaPorCima() const override;

    // --- films and episodes (the session holds their state) ---
    void aoTerminar();
    bool mostrarProximoEpisodio() const override;
    bool temEpisodioSeguinte() const override { return episodioSeguinte().has_value(); }
    bool temIntro() const override { return sessao_.intro().has_value(); }
    QString textoProximoEpisodio() const { return resumo_.textoProximoEpisodio(); }
    QString textoEpisodiosRestantes() const { return resumo_.textoEpisodiosRestantes(); }
    std::optional<Episodio> episodioSeguinte() const { return sessao_.episodioSeguinte(); }
    QString textoSalto() const { return resumo_.textoSalto(); }
    QCoro::Task<> tocarEpisodio(Episodio episodio) { return abertura_.tocarEpisodio(std::move(episodio)); }
    // Seeks, on-demand only (nothing for a channel or without a controller).
    QCoro::Task<> irParaPosicao(Duracao posicao) { return comandos_.irParaPosicao(posicao); }
    // The card's button, the menu's entry and the keys.
    Q_INVOKABLE void tocarProximoEpisodio() override;
    Q_INVOKABLE void saltarOferta();
    // The window's visibility (a QWindow::Visibility): minimised is the
    // background, where playback pauses and stays paused on return.
    Q_INVOKABLE void aoMudarVisibilidadeJanela(int visibilidade) {
        comandos_.aoMudarVisibilidadeJanela(visibilidade);
    }
    // --- touch (phones and tablets) ---
    bool camadaToque() const { return !eClasseDesktop(classeAparelho()); }
    bool mostrarBarraLateral() const;
    QVariantList botoesBarraLateralQml() const;
    // A button of the side bar by its kind: "canais", "guia", "opcoes", "favorito", "subir", "descer".
    Q_INVOKABLE void ativarBotaoLateral(const QString &tipo);
    Q_INVOKABLE static bool barraLateralCompacta(double largura) { return zuna::barraLateralCompacta(largura); }
    // A tap: closes the options, else hides or shows the controls.
    Q_INVOKABLE void aoTocar() override;
    qint64 intervaloDuploToque() const override { return intervaloDuploCliqueMs; }
    bool temGuia() const override { return reproducao_.canal && reproducao_.canal->inicioPrograma; }
    // A tap on the touch layer, `toques` the taps in a row: on live TV a tap
    // at once; else a single tap waits out the double-tap interval (on the
    // screen's clock), and a second one makes it a double tap at `x`.
    Q_INVOKABLE void aoToqueVideo(int toques, double x, double largura) {
        gestos_.aoToque(toques, x, largura);
    }
    // A double tap at `x` of a screen `largura` wide: back or forward by the
    // seek step in the outer thirds (films and episodes), a tap in between.
    Q_INVOKABLE void aoDuploToque(double x, double largura) { gestos_.aoDuploToque(x, largura); }
    // A vertical drag on live TV: the sum of its movement, then the end with
    // its velocity (px/s); upward zaps forward, downward back.
    Q_INVOKABLE void aoIniciarArrastoVertical() { gestos_.aoIniciarArrastoVertical(); }
    Q_INVOKABLE void aoArrastarVertical(double dy) { gestos_.aoArrastarVertical(dy); }
    Q_INVOKABLE void aoTerminarArrastoVertical(double velocidade) {
        gestos_.aoTerminarArrastoVertical(velocidade);
    }
    double somaVertical() const { return gestos_.somaVertical(); }
    // A horizontal drag: where it started (an edge is the outer 64 px of a
    // screen `largura` wide), the sum of its movement, then the end with its
    // velocity (px/s). From the left edge on live TV the channel picker; from
    // the right edge the guide sheet (live, with a programme start) or the
    // episode picker (episodes).
    Q_INVOKABLE void aoIniciarArrastoHorizontal(double x, double largura) {
        gestos_.aoIniciarArrastoHorizontal(x, largura);
    }
    Q_INVOKABLE void aoArrastarHorizontal(double dx) { gestos_.aoArrastarHorizontal(dx); }
    Q_INVOKABLE void aoTerminarArrastoHorizontal(double velocidade) {
        gestos_.aoTerminarArrastoHorizontal(velocidade);
    }
    // The aspect cycle: automatic, 16:9, 4:3, fill, and back.
    Q_INVOKABLE void alternarAspeto() { aspeto_.alternar(); }
    Aspeto aspeto() const { return aspeto_.aspeto(); }
    int aspetoQml() const { return static_cast<int>(aspeto()); }
    QString textoAspeto() const override { return aspeto_.texto(); }
    bool rotuloAspetoVisivel() const { return aspeto_.rotuloVisivel(); }

    // --- menus (their part holds them) ---
    // The options menu for what plays, this device class and the playback state.
    QList<EntradaControlo> entradasMenuOpcoes() const { return menus_.entradasMenuOpcoes(); }
    void definirClasseAparelho(ClasseAparelho classe) {
        classe_ = classe;
        Q_EMIT mudou();
    }
    ClasseAparelho classeAparelho() const override;
    std::optional<InfoVideo> info() const override;
    QCoro::Task<> abrirMenuDefinicoes() { return menus_.abrirMenuDefinicoes(); }
    QCoro::Task<> escolherVelocidade() { return menus_.escolherVelocidade(); }
    QCoro::Task<> escolherFonteTitulo() { return menus_.escolherFonteTitulo(); }
    QCoro::Task<> escolherQualidadeCanal() { return menus_.escolherQualidadeCanal(); }
    QCoro::Task<> recarregarStream() { return menus_.recarregarStream(); }
    // The playing channel in the profile's channel favourites, and its toggle.
    bool canalFavorito() const override { return favoritos_.canalFavorito(); }
    Q_INVOKABLE void alternarFavoritoCanal() { favoritos_.alternar(); }
    // The audio and subtitles menu: the engine's audio tracks, then subtitles
    // off and the engine's subtitle tracks; a choice goes to the controller.
    // The online subtitles hang from here too.
    // The episodes of the series by season, the playing one marked; a choice
    // saves the progress and plays that episode in this screen (the playing
    // one again from its start).
    QCoro::Task<> escolherEpisodio() { return episodios_.escolherEpisodio(); }
    void abrirEscolhaEpisodio() override;
    // The episodes sheet's groups: one per season, the playing episode marked.
    QList<GrupoFolha> folhaEpisodios() const { return episodios_.folhaEpisodios(); }

    // --- keys ---
    // The idle focus's key handler (back keys); every event counts as handled.
    Q_INVOKABLE bool aoTeclarRetroceder(int tecla, bool premida, bool repeticao) {
        return teclas_.aoTeclarRetroceder(tecla, premida, repeticao);
    }
    // The window-wide handler, asked before any focused item.
    bool aoTeclar(QKeyEvent *evento);
    void digitarNumeroCanal(int digito) override { zapping_.digitar(digito); }
    // Zapping: one step along the channels grouped by category (wrapping at both ends).
    bool saltarCanal(int passo) override { return zapping_.saltar(passo); }
    // The channel watched before this one (the second of the channel history).
    QCoro::Task<> canalAnterior() { return zapping_.canalAnterior(); }
    // After a failure of the stream: the channel's next source variant not tried yet.
    QCoro::Task<> tentarOutraVariante() { return supervisor_.tentarOutraVariante(); }
    const QSet<QString> &variantesTentadas() const { return supervisor_.variantesTentadas(); }
    std::optional<QString> varianteEscolhida() const override { return supervisor_.varianteEscolhida(); }
    void escolherVariante(const QString &url) override { supervisor_.escolherVariante(url); }
    void escolherIndiceFonte(int indice) override { reproducao_.indiceFonte = indice; }

    // --- summary and sheets ---
    ResumoReproducao resumoReproducao() const { return resumo_.resumo(); }
    // Runs a sheet with the controls kept on screen; afterwards they show, take
    // the focus back and count their 6 s again (also when the sheet failed).
    QCoro::Task<std::optional<QVariant>> comControlosSuspensos(
        std::function<QCoro::Task<std::optional<QVariant>>()> folha) {
        return folhas_.comControlosSuspensos(std::move(folha));
    }
    Q_INVOKABLE void abrirGuiaCanal() override;
    Q_INVOKABLE void abrirEscolhaCanal() override;
    Q_INVOKABLE void abrirInfoStream();
    // Runs a key's action; false when the screen cannot do it (the key goes on).
    bool executar(AcaoTeclaPlayer acao) override;
    ContextoTeclasPlayer contextoTeclas() const override;

    // --- supervision ---
    // Reconnection gave up: the screen leaves with a message for the whole application.
    void desistirReligar();

    // --- what the view reads ---
    InstantaneoQml *instantaneo() const { return feed_; }
    const InstantaneoPlayer &instantaneoAtual() const { return reproducao_.atual; }
    ControladorPlayer *controlador() const;
    bool eCanal() const { return reproducao_.tipo == TipoReproducao::canal; }
    bool controlosVisiveis() const override { return visibilidade_.controlosVisiveis(); }
    bool painelOpcoesAberto() const override { return visibilidade_.painelOpcoesAberto(); }
    bool cursorVisivel() const { return visibilidade_.cursorVisivel(); }
    bool mudo() const { return comandos_.mudo(); }
    bool ecraInteiro() const override;
    double velocidade() const { return menus_.velocidade(); }
    QString textoVelocidade() const { return rotuloVelocidade(velocidade()); }
    int passoSeek() const override;
    int passoBarra() const;
    QString textoRetorno() const { return visibilidade_.textoRetorno(); }
    bool retornoDireita() const { return visibilidade_.retornoDireita(); }
    QString textoAviso() const { return legendas_.textoAviso(); }
    QString digitosCanal() const { return zapping_.digitos(); }
    bool mostrarSpinner() const { return reproducao_.atual.estado == EstadoPlayer::aCarregar && !avisoRede(); }
    QString textoErro() const { return resumo_.textoErro(); }
    std::optional<AvisoRede> avisoRede() const { return supervisor_.avisoRede(); }
    int avisoRedeQml() const { return avisoRede() ? static_cast<int>(*avisoRede()) : -1; }
    QString textoAvisoRedeQml() const { return resumo_.textoAvisoRede(); }
    bool mostrarCartaoCanal() const { return controlosVisiveis() && !painelOpcoesAberto() && eCanal() && reproducao_.canal; }
    double posicaoLegendas() const { return visibilidade_.posicaoLegendas(); }
    QString titulo() const { return resumo_.titulo(); }
    QString nomeCanal() const { return reproducao_.canal ? reproducao_.canal->name : QString(); }
    // The channel's programme title now, "" for none or "—".
    QString programaAtual() const { return resumo_.programaAtual(); }
    QStringList etiquetasVideo() const { return resumo_.etiquetasVideo(); }
    QVariantList entradasQml() const { return menus_.entradasQml(); }
    void definirEntradas(QList<EntradaControlo> entradas) { menus_.definirEntradas(std::move(entradas)); }

    const CanalPtr &canal() const { return reproducao_.canal; }
    const TituloPtr &tituloRegisto() const { return reproducao_.titulo; }
    const std::optional<Episodio> &episodio() const { return reproducao_.episodio; }
    bool religando() const { return supervisor_.religando(); }
    int tentativa() const { return supervisor_.tentativa(); }
    std::optional<bool> ligado() const { return supervisor_.ligado(); }
    bool aberto() const { return abertura_.aberto(); }
    bool aSair() const { return saida_.aSair(); }
    qint64 momentoClique() const { return abertura_.momentoClique(); }
    int indiceFonte() const { return reproducao_.indiceFonte.value_or(0); }

Q_SIGNALS:
    void argumentosMudaram();
    void escopoMudou();
    void dependenciasMudaram();
    void mudou();
    void infoMudou();
    void posicaoLegendasMudou();
    // The hide timer ran out: the idle focus node takes the focus.
    void focarRepouso();
    // After the next frame the controls place the focus (they were shown by a
    // key, or the options panel opened or closed).
    void restaurarFocoControlos();

private:
    void executarClique();
    void mudar();
    const AppLocalizations *textos() const;
    qint64 agoraMs() const { return agenda_.relogio().agoraMs(); }
    void definirErro(ResumoPlayer::Erro erro);
    FolhasPlayer::Contexto contextoFolhas();
    LegendasEcraPlayer::Contexto contextoLegendas();
    EpisodiosPlayer::Ligacoes ligacoesEpisodios();
    AberturaPlayer::Ligacoes ligacoesAbertura();
    // What an entry of the options menu that is the screen's own does.
    void executarEntrada(EntradaMenuPlayer entrada) override;
    SessaoSobPedido::Contexto contextoSessao();
    ResumoPlayer::Contexto contextoResumo();

    // The services the parts read, and what plays: the route's arguments, the
    // records the catalogue gave and the engine's last snapshot.
    QPointer<EscopoApp> escopo_;
    ServicosPlayer servicos_;
    ReproducaoAtual reproducao_;
    QPointer<GestorJanela> janela_;
    AgendaPrazos agenda_;
    VisibilidadeControlos visibilidade_{agenda_, *this};
    SupervisorStream supervisor_{agenda_};
    ZappingCanais zapping_{agenda_};
    GestosPlayer gestos_{agenda_, *this, *this};
    AspetoPlayer aspeto_{agenda_};
    MenusPlayer menus_{*this, *this};
    TeclasPlayer teclas_{*this, *this};
    FavoritosPlayer favoritos_;
    SaidaPlayer saida_;
    EpisodiosPlayer episodios_;
    AberturaPlayer abertura_{agenda_};
    // Player.
    LigacaoPlayer ligacao_;
    QMetaObject::Connection ligacaoEcraInteiro_;
    InstantaneoQml *feed_ = nullptr;
    ComandosPlayer comandos_;
    // View.
    std::optional<ClasseAparelho> classe_;
    // Once-flags.
    bool completo_ = false;
    bool iniciado_ = false;
    bool dependenciasFeitas_ = false;
    int profundidadeRota_ = 0;
    // Last: they read the content and the snapshot above.
    SessaoSobPedido sessao_{contextoSessao()};
    ResumoPlayer resumo_{contextoResumo()};
    FolhasPlayer folhas_{agenda_, contextoFolhas()};
    LegendasEcraPlayer legendas_{agenda_, contextoLegendas()};
};

} // namespace zuna
