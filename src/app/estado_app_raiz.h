// The root state: owns the app-wide stores start-up did not create, wires them
// together and to the objects that follow profile and language changes, and
// publishes everything to the screens through one scope record.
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
class EstadoGuardaSessao;
class GestorLigacoesProfundas;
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
    // Created with the root state; its controller only when a stream is first started.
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
    void criarGestorPlayer();
    ServicosApp servicosDoEscopo() const;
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

} // namespace zuna
