// The player screen's parts and how they reach each other. This owns the
// services the parts read, what plays and every part; it gives each part its
// context from its siblings, answers the input parts' questions and requests
// (SituacaoPlayer, AcoesPlayer), hands each engine snapshot to the parts that
// follow it, and starts and lets them go in order. The parts never hold one
// another; the screen's state (EstadoEcraPlayer) shows what this holds to the QML.
#pragma once

#include "ui/kit/agenda_prazos.h"
#include "ui/player/abertura_player.h"
#include "ui/player/acoes_player.h"
#include "ui/player/aspeto_player.h"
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
#include <optional>

class QKeyEvent;

namespace zuna {

class EscopoApp;
class GestorJanela;

class Q_DECL_EXPORT PartesEcraPlayer : public QObject, public SituacaoPlayer, public AcoesPlayer {
    Q_OBJECT
public:
    // How long a tap on a film waits for a second one (the platform's
    // double-click interval; the screen's QML sets it from the style hints).
    qint64 intervaloDuploCliqueMs = 400;

    explicit PartesEcraPlayer(QObject *parent = nullptr);
    ~PartesEcraPlayer() override;

    // The scope record, then the app's services it holds: what changed, with
    // the favourites folded into what is only read when needed.
    void definirEscopo(EscopoApp *escopo) { escopo_ = escopo; }
    ServicosPlayer::Troca tomarServicos();
    // Follows what `tomarServicos` changed: the metrics store from then on, and
    // the start once the screen is complete.
    void seguirServicos(ServicosPlayer::Troca troca);
    EscopoApp *escopo() const { return escopo_; }

    // Tests: the clock every wait is measured on, the window's full-screen
    // owner (default: the process's) and the device class.
    void definirRelogio(const Relogio *relogio) { agenda_.definirRelogio(relogio); }
    void definirJanela(GestorJanela *janela) { janela_.definirJanela(janela); }
    void definirClasseAparelho(ClasseAparelho classe);

    // What the parts read in common, and the parts.
    ServicosPlayer &servicos() { return servicos_; }
    const ServicosPlayer &servicos() const { return servicos_; }
    ReproducaoAtual &reproducao() { return reproducao_; }
    const ReproducaoAtual &reproducao() const { return reproducao_; }
    InstantaneoQml *instantaneo() const { return feed_; }
    AgendaPrazos &agenda() { return agenda_; }
    AberturaPlayer &abertura() { return abertura_; }
    AspetoPlayer &aspeto() { return aspeto_; }
    const AspetoPlayer &aspeto() const { return aspeto_; }
    ComandosPlayer &comandos() { return comandos_; }
    const ComandosPlayer &comandos() const { return comandos_; }
    EpisodiosPlayer &episodios() { return episodios_; }
    FavoritosPlayer &favoritos() { return favoritos_; }
    FolhasPlayer &folhas() { return folhas_; }
    GestosPlayer &gestos() { return gestos_; }
    JanelaPlayer &janela() { return janela_; }
    LegendasEcraPlayer &legendas() { return legendas_; }
    const LegendasEcraPlayer &legendas() const { return legendas_; }
    const LigacaoPlayer &ligacao() const { return ligacao_; }
    MenusPlayer &menus() { return menus_; }
    const MenusPlayer &menus() const { return menus_; }
    const ResumoPlayer &resumo() const { return resumo_; }
    SaidaPlayer &saida() { return saida_; }
    SessaoSobPedido &sessao() { return sessao_; }
    SupervisorStream &supervisor() { return supervisor_; }
    const SupervisorStream &supervisor() const { return supervisor_; }
    TeclasPlayer &teclas() { return teclas_; }
    VisibilidadeControlos &visibilidade() { return visibilidade_; }
    const VisibilidadeControlos &visibilidade() const { return visibilidade_; }
    ZappingCanais &zapping() { return zapping_; }
    const ZappingCanais &zapping() const { return zapping_; }

    // --- lifecycle ---
    // The screen is complete: the key handler, the supervision and progress
    // ticks, and the start once the engine's manager is there.
    void iniciar();
    void aoInstantaneo(const InstantaneoPlayer &instantaneo);
    // Everything goes, in order; the last word on a title is saved first.
    void libertar();
    bool libertado() const { return reproducao_.libertado; }
    // Full screen on playing, once the screen's first frame is up.
    void aoPrimeiroFrame();
    // Reconnection gave up: the screen leaves with a message for the whole application.
    void desistirReligar();

    // The window-wide key handler, asked before any focused item.
    bool aoTeclar(QKeyEvent *evento);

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
    void abrirPainelOpcoes() override { visibilidade_.abrirPainelOpcoes(); }
    void fecharPainelOpcoes() override { visibilidade_.fecharPainelOpcoes(); }
    void mostrarControlos() override;
    void reiniciarTemporizadorControlos() override { visibilidade_.reiniciarTemporizador(); }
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
    void alternarEcraInteiro() override { janela_.alternar(); }
    void alternarAspeto() override { aspeto_.alternar(); }
    void saltarOferta() override;
    void digitarNumeroCanal(int digito) override { zapping_.digitar(digito); }
    void tocarProximoEpisodio() override;
    void sair() override { saida_.sair(); }
    void aoTocar() override { visibilidade_.aoTocar(); }
    void avancarSegundos(int segundos) override { comandos_.avancarSegundos(segundos); }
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

Q_SIGNALS:
    // Something the screen shows changed (the parts' own `mudou`, relayed).
    void mudou();
    void infoMudou();
    void posicaoLegendasMudou();
    void focarRepouso();
    void restaurarFocoControlos();

private:
    void mudar() { Q_EMIT mudou(); }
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
