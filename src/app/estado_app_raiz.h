// The root state: owns the app-wide stores start-up did not create, wires them
// together and to the objects that follow profile and language changes, and
// publishes everything to the screens through one scope record.
#pragma once

#include "app/arranque.h"
#include "ui/navegacao/roteador.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QWindow;

namespace zuna {

class AjustesSessaoPlayer;
class ArmazemMetricasPlayer;
class ControladorCatalogo;
class ControladorIdioma;
class Definicoes;
class GestorPlayer;
class HistoricoCanais;
class HistoricoDiagnostico;
class PonteAutoAtualizacao;
class TesteRede;
class HistoricoSorteio;
class ListaEspera;
class ListaFavoritos;
class ListaPerfis;
class MemoriaFaixasSerie;
class PreferenciasOrdemVod;
class ProgressoVisualizacao;
class RepositorioFontes;
class ServicoAparelho;
class SessaoConta;
class SinaisGosto;
class SincronizacaoNuvem;
class SincronizacaoWatchNext;
class VerificadorAtualizacoes;
class Atualizador;
class CacheSegmentosSalto;
class ClienteConta;
class ClienteTmdb;
class EstadoGuardaSessao;
class GestorLigacoesProfundas;
class EscopoApp;
class IdiomaCatalogo;
class SaidaConta;
class TrocaPerfil;
class VerificacaoAoVoltar;

class EstadoAppRaiz : public QObject {
    Q_OBJECT
public:
    // `arranque` holds what start-up created and handed to the root view.
    explicit EstadoAppRaiz(const EstadoArranque &arranque, QObject *parent = nullptr);
    ~EstadoAppRaiz() override;

    // Starts the per-profile loads and the listeners.
    void iniciar();
    // Stops listening (the root view ends).
    void libertar();
    // Follows the window: back from minimised, a due update check runs and an
    // applicable offer opens the update screen.
    void seguirJanela(QWindow *janela);
    // The check on return to the foreground (public for tests).
    QCoro::Task<> verificarAtualizacoesAoVoltar();

    EscopoApp *escopo() const { return escopo_; }
    AjustesSessaoPlayer *ajustesSessaoPlayer() const { return ajustesSessao_; }
    // Created with the scope; its controller only when a stream is first started.
    GestorPlayer *gestorPlayer() const { return gestorPlayer_; }
    QString perfilAtual() const;
    QString etiquetaTmdbAtual() const;

    MemoriaFaixasSerie *faixasSerie() const { return faixasSerie_; }
    RepositorioFontes *fontes() const { return fontes_; }
    PreferenciasOrdemVod *ordemVod() const { return ordemVod_; }
    HistoricoSorteio *sorteio() const { return sorteio_; }
    SinaisGosto *sinais() const { return sinais_; }
    ListaEspera *listaEspera() const { return listaEspera_; }
    ListaFavoritos *canaisFavoritos() const { return canaisFavoritos_; }
    HistoricoCanais *historicoCanais() const { return historicoCanais_; }
    // The speed test and the provider-test history: one each for the whole process.
    TesteRede *testeRede() const { return testeRede_; }
    HistoricoDiagnostico *historicoDiagnostico() const { return historicoDiagnostico_; }
    // Created when the root state starts.
    ControladorCatalogo *catalogo() const { return catalogo_; }
    // The device's identity and account; created when the root state starts,
    // with no request until a screen prepares it.
    ServicoAparelho *aparelho() const { return aparelho_; }
    // Cloud sync and the way screens leave the account; created with the device service.
    SincronizacaoNuvem *sincronizacao() const { return sincronizacao_; }
    SessaoConta *sessao() const { return sessao_; }
    // The watch-next publisher; created when the root state starts, inactive
    // unless the host answers on its channel (this build's never does).
    SincronizacaoWatchNext *watchNext() const { return watchNext_; }
    // The intro, recap and credits times of episodes, kept for the whole process;
    // created with the account services.
    CacheSegmentosSalto *segmentosSalto() const { return segmentosSalto_; }
    // Created when the root state starts, with the deep links and the session guard.
    Roteador *roteador() const { return roteador_; }
    // The one updater of the checker's channel, made with the routes.
    Atualizador *atualizador() const { return atualizador_; }
    GestorLigacoesProfundas *ligacoesProfundas() const { return ligacoesProfundas_; }
    // Titles the catalogue treats first: those the current profile played, then its favourites.
    QStringList idsPrioritarios() const;

    // Sign-out (see `SaidaConta`).
    QCoro::Task<> terminarSessao();
    // The device leaves its account: stored sources removed, catalogue back to
    // the demo, sign-out, then the linking screen.
    QCoro::Task<> sairDaConta();

Q_SIGNALS:
    // The six loads of a profile switch have ended for `perfil` (still current).
    void perfilCarregado(const QString &perfil);

private:
    void criarCampos();
    // The objects the scope publishes that come into being with it, then the scope.
    void construirEscopo();
    // The device service, and the catalogue's account calls (expiry reports,
    // the account's lists) through a client of the catalogue's own.
    void criarServicosConta();
    void criarNavegacao();
    void criarSaida();
    // The direct channel's update bridge, restarting the program through the runner.
    std::unique_ptr<PonteAutoAtualizacao> ponteAtualizacaoDireta() const;
    void criarWatchNext();
    // What the catalogue holds before the linking screen starts it: the demo
    // catalogue, or (said once) stored sources that need their password again.
    QCoro::Task<> iniciarCatalogo();
    // Opens the update screen for an offer, never over a playing video nor over itself.
    void oferecerAtualizacao();

    EstadoArranque arranque_;
    AjustesSessaoPlayer *ajustesSessao_ = nullptr;
    MemoriaFaixasSerie *faixasSerie_ = nullptr;
    RepositorioFontes *fontes_ = nullptr;
    PreferenciasOrdemVod *ordemVod_ = nullptr;
    HistoricoSorteio *sorteio_ = nullptr;
    SinaisGosto *sinais_ = nullptr;
    ListaEspera *listaEspera_ = nullptr;
    ListaFavoritos *canaisFavoritos_ = nullptr;
    HistoricoCanais *historicoCanais_ = nullptr;
    TesteRede *testeRede_ = nullptr;
    HistoricoDiagnostico *historicoDiagnostico_ = nullptr;
    ControladorCatalogo *catalogo_ = nullptr;
    GestorPlayer *gestorPlayer_ = nullptr;
    ServicoAparelho *aparelho_ = nullptr;
    SincronizacaoNuvem *sincronizacao_ = nullptr;
    SessaoConta *sessao_ = nullptr;
    SincronizacaoWatchNext *watchNext_ = nullptr;
    std::shared_ptr<ClienteConta> contaCatalogo_;
    CacheSegmentosSalto *segmentosSalto_ = nullptr;
    Roteador *roteador_ = nullptr;
    Atualizador *atualizador_ = nullptr;
    EstadoGuardaSessao *guarda_ = nullptr;
    GestorLigacoesProfundas *ligacoesProfundas_ = nullptr;
    EscopoApp *escopo_ = nullptr;
    TrocaPerfil *troca_ = nullptr;
    SaidaConta *saida_ = nullptr;
    IdiomaCatalogo *idiomaCatalogo_ = nullptr;
    VerificacaoAoVoltar *aoVoltar_ = nullptr;
    bool iniciado_ = false;
};

// The scope record every screen reads the app-wide objects from. It never
// reports itself as changed: screens listen to the objects they read.
class EscopoApp : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("account/segmentos_salto.h")
    Q_MOC_INCLUDE("account/servico_aparelho.h")
    Q_MOC_INCLUDE("catalogue/controlador_catalogo.h")
    Q_MOC_INCLUDE("core/ajustes_sessao_player.h")
    Q_MOC_INCLUDE("core/definicoes.h")
    Q_MOC_INCLUDE("l10n/controlador_idioma.h")
    Q_MOC_INCLUDE("player/gestor_player.h")
    Q_MOC_INCLUDE("player/services/armazem_metricas_player.h")
    Q_MOC_INCLUDE("profiles/historico_canais.h")
    Q_MOC_INCLUDE("profiles/historico_sorteio.h")
    Q_MOC_INCLUDE("profiles/lista_espera.h")
    Q_MOC_INCLUDE("profiles/lista_favoritos.h")
    Q_MOC_INCLUDE("profiles/lista_perfis.h")
    Q_MOC_INCLUDE("profiles/memoria_faixas_serie.h")
    Q_MOC_INCLUDE("profiles/preferencias_ordem_vod.h")
    Q_MOC_INCLUDE("profiles/progresso_visualizacao.h")
    Q_MOC_INCLUDE("profiles/sinais_gosto.h")
    Q_MOC_INCLUDE("sources/conta/repositorio_fontes.h")
    Q_MOC_INCLUDE("sync/sessao_conta.h")
    Q_MOC_INCLUDE("sync/sincronizacao_nuvem.h")
    Q_MOC_INCLUDE("sync/sincronizacao_watch_next.h")
    Q_MOC_INCLUDE("updates/verificador_atualizacoes.h")
    Q_MOC_INCLUDE("updates/atualizador.h")
    Q_MOC_INCLUDE("nettest/teste_rede.h")
    Q_MOC_INCLUDE("nettest/historico_diagnostico.h")
    Q_PROPERTY(zuna::ControladorCatalogo *catalogo READ catalogo CONSTANT)
    Q_PROPERTY(zuna::Roteador *roteador READ roteador CONSTANT)
    Q_PROPERTY(zuna::ListaPerfis *perfis READ perfis CONSTANT)
    Q_PROPERTY(zuna::AjustesSessaoPlayer *ajustesSessaoPlayer READ ajustesSessaoPlayer CONSTANT)
    Q_PROPERTY(zuna::ProgressoVisualizacao *progresso READ progresso CONSTANT)
    Q_PROPERTY(zuna::Definicoes *definicoes READ definicoes CONSTANT)
    Q_PROPERTY(zuna::ListaFavoritos *favoritos READ favoritos CONSTANT)
    Q_PROPERTY(zuna::ListaFavoritos *canaisFavoritos READ canaisFavoritos CONSTANT)
    Q_PROPERTY(zuna::HistoricoCanais *historicoCanais READ historicoCanais CONSTANT)
    Q_PROPERTY(zuna::SinaisGosto *sinais READ sinais CONSTANT)
    Q_PROPERTY(zuna::ListaEspera *listaEspera READ listaEspera CONSTANT)
    Q_PROPERTY(zuna::MemoriaFaixasSerie *faixasSerie READ faixasSerie CONSTANT)
    Q_PROPERTY(zuna::RepositorioFontes *fontes READ fontes CONSTANT)
    Q_PROPERTY(zuna::PreferenciasOrdemVod *ordemVod READ ordemVod CONSTANT)
    Q_PROPERTY(zuna::HistoricoSorteio *sorteio READ sorteio CONSTANT)
    Q_PROPERTY(zuna::ArmazemMetricasPlayer *metricas READ metricas CONSTANT)
    Q_PROPERTY(zuna::GestorPlayer *gestorPlayer READ gestorPlayer CONSTANT)
    Q_PROPERTY(zuna::ServicoAparelho *aparelho READ aparelho CONSTANT)
    Q_PROPERTY(zuna::SincronizacaoNuvem *sincronizacao READ sincronizacao CONSTANT)
    Q_PROPERTY(zuna::SessaoConta *sessao READ sessao CONSTANT)
    Q_PROPERTY(zuna::SincronizacaoWatchNext *watchNext READ watchNext CONSTANT)
    Q_PROPERTY(zuna::CacheSegmentosSalto *segmentosSalto READ segmentosSalto CONSTANT)
    Q_PROPERTY(zuna::ControladorIdioma *idioma READ idioma CONSTANT)
    Q_PROPERTY(zuna::VerificadorAtualizacoes *atualizacoes READ atualizacoes CONSTANT)
    Q_PROPERTY(zuna::Atualizador *atualizador READ atualizador CONSTANT)
    Q_PROPERTY(zuna::TesteRede *testeRede READ testeRede CONSTANT)
    Q_PROPERTY(zuna::HistoricoDiagnostico *historicoDiagnostico READ historicoDiagnostico CONSTANT)
public:
    EscopoApp(const EstadoArranque &arranque, const EstadoAppRaiz &estado, QObject *parent = nullptr);

    // The scope the root state publishes (null before the root view starts).
    static EscopoApp *atual();
    static void definirAtual(EscopoApp *escopo);

    ControladorCatalogo *catalogo() const;
    Roteador *roteador() const;
    ListaPerfis *perfis() const;
    AjustesSessaoPlayer *ajustesSessaoPlayer() const;
    ProgressoVisualizacao *progresso() const;
    Definicoes *definicoes() const;
    ListaFavoritos *favoritos() const;
    ListaFavoritos *canaisFavoritos() const;
    HistoricoCanais *historicoCanais() const;
    SinaisGosto *sinais() const;
    ListaEspera *listaEspera() const;
    MemoriaFaixasSerie *faixasSerie() const;
    RepositorioFontes *fontes() const;
    PreferenciasOrdemVod *ordemVod() const;
    HistoricoSorteio *sorteio() const;
    ArmazemMetricasPlayer *metricas() const;
    GestorPlayer *gestorPlayer() const;
    ServicoAparelho *aparelho() const;
    SincronizacaoNuvem *sincronizacao() const;
    SessaoConta *sessao() const;
    SincronizacaoWatchNext *watchNext() const;
    CacheSegmentosSalto *segmentosSalto() const;
    ControladorIdioma *idioma() const;
    VerificadorAtualizacoes *atualizacoes() const;
    Atualizador *atualizador() const;
    TesteRede *testeRede() const;
    HistoricoDiagnostico *historicoDiagnostico() const;

private:
    EstadoArranque arranque_;
    const EstadoAppRaiz &estado_;
};

} // namespace zuna
