// The player screen's state: what the QML screen (EcraPlayer) reads, over
// parts with one job each that it wires together and carries the screen's
// actions between. The QML only lays out and forwards input.
#pragma once

#include "catalogue/canal.h"
#include "player/relogio_legendas.h"
#include "ui/kit/agenda_prazos.h"
#include "ui/player/abertura_player.h"
#include "ui/player/acoes_player.h"
#include "ui/player/aspeto_player.h"
#include "ui/player/barra_lateral_player.h"
#include "ui/player/comandos_player.h"
#include "ui/player/episodios_player.h"
#include "ui/player/favoritos_player.h"
#include "ui/player/folhas_player.h"
#include "ui/player/gestos_player.h"
#include "ui/player/instantaneo_qml.h"
#include "ui/player/janela_player.h"
#include "ui/player/legendas_ecra_player.h"
#include "ui/player/ligacao_player.h"
#include "ui/player/menus_player.h"
#include "ui/player/prazos_ecra_player.h"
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
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <algorithm>
#include <optional>

class QKeyEvent;

namespace zuna {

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
    // The touch gestures over the video take their input themselves.
    Q_PROPERTY(zuna::GestosPlayer *gestos READ gestosQml CONSTANT)

public:
    // How long a tap on a film waits for a second one (the platform's
    // double-click interval; the screen's QML sets it from the style hints).
    qint64 intervaloDuploCliqueMs = 400;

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
    // Tests: the clock every wait is measured on and the window's full-screen
    // owner (default: the process's).
    void definirRelogio(const Relogio *relogio) { agenda_.definirRelogio(relogio); }
    void definirJanela(GestorJanela *janela) { janela_.definirJanela(janela); }
    void definirClasseAparelho(ClasseAparelho classe);
    AgendaPrazos &agenda() { return agenda_; }

    // The screen's parts.
    AberturaPlayer &abertura() { return abertura_; }
    AspetoPlayer &aspeto() { return aspeto_; }
    ComandosPlayer &comandos() { return comandos_; }
    EpisodiosPlayer &episodios() { return episodios_; }
    FolhasPlayer &folhas() { return folhas_; }
    GestosPlayer &gestos() { return gestos_; }
    GestosPlayer *gestosQml() { return &gestos_; }
    LegendasEcraPlayer &legendas() { return legendas_; }
    MenusPlayer &menus() { return menus_; }
    SaidaPlayer &saida() { return saida_; }
    SessaoSobPedido &sessao() { return sessao_; }
    SupervisorStream &supervisor() { return supervisor_; }
    TeclasPlayer &teclas() { return teclas_; }
    VisibilidadeControlos &visibilidade() { return visibilidade_; }
    ZappingCanais &zapping() { return zapping_; }

    // --- lifecycle ---
    void aoInstantaneo(const InstantaneoPlayer &instantaneo);
    Q_INVOKABLE void libertar();
    // Full screen on playing, once the screen's first frame is up.
    Q_INVOKABLE void aoPrimeiroFrame();
    bool libertado() const { return reproducao_.libertado; }
    // Reconnection gave up: the screen leaves with a message for the whole application.
    void desistirReligar();

    // --- the input's ---
    Q_INVOKABLE void aoMoverRato() { visibilidade_.aoMoverRato(); }
    // A click on the video: play or pause, and the controls show; a double
    // click is that click and then the full-screen toggle.
    Q_INVOKABLE void aoClicarVideo();
    Q_INVOKABLE void aoDuploCliqueVideo();
    Q_INVOKABLE void definirIntervaloDuploClique(int ms) { intervaloDuploCliqueMs = std::max(1, ms); }
    Q_INVOKABLE void aoMudarVisibilidadeJanela(int visibilidade) { comandos_.aoMudarVisibilidadeJanela(visibilidade); }
    Q_INVOKABLE bool aoTeclarRetroceder(int tecla, bool premida, bool repeticao) {
        return teclas_.aoTeclarRetroceder(tecla, premida, repeticao);
    }
    // The window-wide key handler, asked before any focused item.
    bool aoTeclar(QKeyEvent *evento);
    // A button of the side bar by its kind: "canais", "guia", "opcoes", "favorito", "subir", "descer".
    Q_INVOKABLE void ativarBotaoLateral(const QString &tipo);
    Q_INVOKABLE static bool barraLateralCompacta(double largura) { return zuna::barraLateralCompacta(largura); }
    void definirCursorVisivel(bool visivel) { visibilidade_.definirCursorVisivel(visivel); }

    // --- what the input parts read (SituacaoPlayer) ---
    bool outraRotaPorCima() const override;
    bool controlosVisiveis() const override { return visibilidade_.controlosVisiveis(); }
    bool painelOpcoesAberto() const override { return visibilidade_.painelOpcoesAberto(); }
    bool ecraInteiro() const override { return janela_.ecraInteiro(); }
    ClasseAparelho classeAparelho() const override;
    bool mostrarProximoEpisodio() const override { return sessao_.proximoEpisodioPara(reproducao_.atual); }
    ContextoTeclasPlayer contextoTeclas() const override;
    qint64 intervaloDuploToque() const override { return intervaloDuploCliqueMs; }
    int passoSeek() const override;
    bool temGuia() const override { return reproducao_.canal && reproducao_.canal->inicioPrograma; }
    std::optional<InfoVideo> info() const override;
    bool temEpisodioSeguinte() const override { return sessao_.episodioSeguinte().has_value(); }
    bool temIntro() const override { return sessao_.intro().has_value(); }
    bool canalFavorito() const override { return favoritos_.canalFavorito(); }
    QString textoAspeto() const override { return aspeto_.texto(); }
    std::optional<QString> varianteEscolhida() const override { return supervisor_.varianteEscolhida(); }
    RelogioLegendas *relogioLegendas() const override { return legendas_.relogio(); }

    // --- what the input parts ask (AcoesPlayer) ---
    Q_INVOKABLE void abrirPainelOpcoes() override { visibilidade_.abrirPainelOpcoes(); }
    Q_INVOKABLE void fecharPainelOpcoes() override { visibilidade_.fecharPainelOpcoes(); }
    void mostrarControlos() override;
    Q_INVOKABLE void reiniciarTemporizadorControlos() override { visibilidade_.reiniciarTemporizador(); }
    void manterControlos() override;
    void mostrarRotuloSalto(const QString &texto, bool direita) override {
        visibilidade_.mostrarRotuloSalto(texto, direita);
    }
    void sairDoEcraInteiro() override { janela_.sair(); }
    void aplicarPosicaoLegendas(bool forcar = false) override { visibilidade_.aplicarPosicaoLegendas(forcar); }
    void mostrarOpcoes() override;
    void executarEntrada(EntradaMenuPlayer entrada) override;
    void alternarPausa() override { comandos_.alternarPausa(); }
    void alternarMudo() override { comandos_.alternarMudo(); }
    Q_INVOKABLE void alternarEcraInteiro() override { janela_.alternar(); }
    void alternarAspeto() override { aspeto_.alternar(); }
    Q_INVOKABLE void saltarOferta() override;
    void digitarNumeroCanal(int digito) override { zapping_.digitar(digito); }
    Q_INVOKABLE void tocarProximoEpisodio() override;
    Q_INVOKABLE void sair() override { saida_.sair(); }
    void aoTocar() override { visibilidade_.aoTocar(); }
    Q_INVOKABLE void avancarSegundos(int segundos) override { comandos_.avancarSegundos(segundos); }
    bool saltarCanal(int passo) override { return zapping_.saltar(passo); }
    void canalAnterior() override;
    void abrirEscolhaCanal() override;
    void abrirGuiaCanal() override;
    void abrirEscolhaEpisodio() override;
    void abrirMenuAudioLegendas() override;
    QCoro::Task<> reabrirStream(bool manterReligacao = false,
                                std::optional<Duracao> posicaoInicial = std::nullopt) override {
        return abertura_.reabrirStream(manterReligacao, posicaoInicial);
    }
    void escolherIndiceFonte(int indice) override { reproducao_.indiceFonte = indice; }
    void escolherVariante(const QString &url) override { supervisor_.escolherVariante(url); }

    // --- what the view reads ---
    InstantaneoQml *instantaneo() const { return feed_; }
    const InstantaneoPlayer &instantaneoAtual() const { return reproducao_.atual; }
    ControladorPlayer *controlador() const;
    bool eCanal() const { return reproducao_.tipo == TipoReproducao::canal; }
    bool cursorVisivel() const { return visibilidade_.cursorVisivel(); }
    bool mudo() const { return comandos_.mudo(); }
    double velocidade() const { return menus_.velocidade(); }
    QString textoVelocidade() const { return rotuloVelocidade(velocidade()); }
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
    ResumoReproducao resumoReproducao() const { return resumo_.resumo(); }
    // The channel's programme title now, "" for none or "—".
    QString programaAtual() const { return resumo_.programaAtual(); }
    QStringList etiquetasVideo() const { return resumo_.etiquetasVideo(); }
    QVariantList entradasQml() const { return menus_.entradasQml(); }
    QString textoProximoEpisodio() const { return resumo_.textoProximoEpisodio(); }
    QString textoEpisodiosRestantes() const { return resumo_.textoEpisodiosRestantes(); }
    QString textoSalto() const { return resumo_.textoSalto(); }
    int aspetoQml() const { return static_cast<int>(aspeto_.aspeto()); }
    bool rotuloAspetoVisivel() const { return aspeto_.rotuloVisivel(); }
    bool camadaToque() const { return !eClasseDesktop(classeAparelho()); }
    bool mostrarBarraLateral() const;
    QVariantList botoesBarraLateralQml() const;

    // What plays.
    const CanalPtr &canal() const { return reproducao_.canal; }
    const TituloPtr &tituloRegisto() const { return reproducao_.titulo; }
    const std::optional<Episodio> &episodio() const { return reproducao_.episodio; }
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
    void mudar() { Q_EMIT mudou(); }
    void iniciar();
    void prepararDependencias();
    void ligarAoPlayer();
    void aoTerminar();
    void definirErro(ResumoPlayer::Erro erro);
    FolhasPlayer::Contexto contextoFolhas();
    LegendasEcraPlayer::Contexto contextoLegendas();
    EpisodiosPlayer::Ligacoes ligacoesEpisodios();
    AberturaPlayer::Ligacoes ligacoesAbertura();
    SessaoSobPedido::Contexto contextoSessao();
    ResumoPlayer::Contexto contextoResumo();

    // The services the parts read, and what plays: the route's arguments, the
    // records the catalogue gave and the engine's last snapshot.
    QPointer<EscopoApp> escopo_;
    ServicosPlayer servicos_;
    ReproducaoAtual reproducao_;
    JanelaPlayer janela_;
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
