// The root state: takes over the stores start-up created, creates the other
// app-wide objects, wires them together and to the objects that follow profile
// and language changes, and publishes them all through one scope record.
#pragma once

#include "app/arranque.h"
#include "ui/navegacao/escopo_app.h"
#include "ui/navegacao/roteador.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QWindow;

namespace zuna {

class PonteAutoAtualizacao;
class ClienteConta;
class ClienteTmdb;
struct DependenciasCatalogo;
class EstadoGuardaSessao;
class FonteTokenLegendas;
class GestorLigacoesProfundas;
class IdiomaCatalogo;
class SaidaConta;
class ServicoLegendas;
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
    // Every app-wide object, start-up's and the root's own: the one record the
    // scope publishes.
    const ServicosApp &servicos() const { return s_; }
    AjustesSessaoPlayer *ajustesSessaoPlayer() const { return s_.ajustesSessaoPlayer; }
    // Created with the root state; its controller only when a stream is first started.
    GestorPlayer *gestorPlayer() const { return s_.gestorPlayer; }
    QString perfilAtual() const;
    QString etiquetaTmdbAtual() const;

    MemoriaFaixasSerie *faixasSerie() const { return s_.faixasSerie; }
    RepositorioFontes *fontes() const { return s_.fontes; }
    PreferenciasOrdemVod *ordemVod() const { return s_.ordemVod; }
    HistoricoSorteio *sorteio() const { return s_.sorteio; }
    SinaisGosto *sinais() const { return s_.sinais; }
    ListaEspera *listaEspera() const { return s_.listaEspera; }
    ListaFavoritos *canaisFavoritos() const { return s_.canaisFavoritos; }
    HistoricoCanais *historicoCanais() const { return s_.historicoCanais; }
    // The speed test and the provider-test history: one each for the whole process.
    TesteRede *testeRede() const { return s_.testeRede; }
    HistoricoDiagnostico *historicoDiagnostico() const { return s_.historicoDiagnostico; }
    // Created when the root state starts.
    ControladorCatalogo *catalogo() const { return s_.catalogo; }
    // The device's identity and account; created when the root state starts,
    // with no request until a screen prepares it.
    ServicoAparelho *aparelho() const { return s_.aparelho; }
    // Cloud sync and the way screens leave the account; created with the device service.
    SincronizacaoNuvem *sincronizacao() const { return s_.sincronizacao; }
    SessaoConta *sessao() const { return s_.sessao; }
    // The online subtitles and the account token they sign in with; made with
    // the root state, the token asked for once the device has an id.
    ServicoLegendas *legendas() const { return s_.legendas; }
    FonteTokenLegendas *tokenLegendas() const { return tokenLegendas_.get(); }
    // The watch-next publisher; created when the root state starts, inactive
    // unless the host answers on its channel (this build's never does).
    SincronizacaoWatchNext *watchNext() const { return s_.watchNext; }
    // The intro, recap and credits times of episodes, kept for the whole process;
    // created with the account services.
    CacheSegmentosSalto *segmentosSalto() const { return s_.segmentosSalto; }
    // Created when the root state starts, with the deep links and the session guard.
    Roteador *roteador() const { return s_.roteador; }
    // The one updater of the checker's channel, made with the routes.
    Atualizador *atualizador() const { return s_.atualizador; }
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
    // Start-up's stores become the root's (see the destructor).
    void tomarArranque();
    void criarCampos();
    // The objects the scope publishes that come into being with it, then the scope.
    void criarGestorPlayer();
    // The device service, and the catalogue's account calls (expiry reports,
    // the account's lists) through a client of the catalogue's own.
    // Also fills in the account client and the list re-check the catalogue is handed.
    void criarServicosConta(DependenciasCatalogo &dependenciasCatalogo);
    void criarNavegacao();
    void criarSaida();
    // The direct channel's update bridge, restarting the program through the runner.
    std::unique_ptr<PonteAutoAtualizacao> ponteAtualizacaoDireta() const;
    void criarWatchNext();
    // Opens the update screen for an offer, never over a playing video nor over itself.
    void oferecerAtualizacao();

    // What start-up found (the preference store, the runner's services, the
    // arguments, the stored account); its stores are in `s_`.
    EstadoArranque arranque_;
    ServicosApp s_;
    std::shared_ptr<ClienteConta> contaCatalogo_;
    std::unique_ptr<FonteTokenLegendas> tokenLegendas_;
    std::unique_ptr<ServicoLegendas> legendas_;
    EstadoGuardaSessao *guarda_ = nullptr;
    GestorLigacoesProfundas *ligacoesProfundas_ = nullptr;
    EscopoApp *escopo_ = nullptr;
    TrocaPerfil *troca_ = nullptr;
    SaidaConta *saida_ = nullptr;
    IdiomaCatalogo *idiomaCatalogo_ = nullptr;
    // Watches for the first input once the catalogue is in, to open the media library.
    QObject *vigiaMotorMedia_ = nullptr;
    VerificacaoAoVoltar *aoVoltar_ = nullptr;
    bool iniciado_ = false;
};

} // namespace zuna
