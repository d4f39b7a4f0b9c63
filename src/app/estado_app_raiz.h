// The root state: owns the app-wide stores start-up did not create, wires them
// together, follows profile and language changes, and publishes everything to
// the screens through one scope record.
#pragma once

#include "app/arranque.h"
#include "ui/navegacao/roteador.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <memory>

namespace zuna {

class AjustesSessaoPlayer;
class ClienteConta;
class ClienteTmdb;
class ControladorCatalogo;
class GestorPlayer;
class EstadoGuardaSessao;
class GestorLigacoesProfundas;
class HistoricoCanais;
class HistoricoSorteio;
class ListaEspera;
class MemoriaFaixasSerie;
class PreferenciasOrdemVod;
class RepositorioFontes;
class ServicoAparelho;
class SessaoConta;
class SinaisGosto;
class SincronizacaoNuvem;
class EscopoApp;
enum class Idioma;

// The TMDB language tag of an interface language ("pt-BR", "es-MX"…).
QString etiquetaTmdb(Idioma idioma);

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

    EscopoApp *escopo() const { return escopo_; }
    AjustesSessaoPlayer *ajustesSessaoPlayer() const { return ajustesSessao_; }
    // Created with the scope; its controller only when a stream is first started.
    GestorPlayer *gestorPlayer() const { return gestorPlayer_; }
    QString perfilAtual() const { return perfilAtual_; }
    QString etiquetaTmdbAtual() const { return etiquetaTmdb_; }

    MemoriaFaixasSerie *faixasSerie() const { return faixasSerie_; }
    RepositorioFontes *fontes() const { return fontes_; }
    PreferenciasOrdemVod *ordemVod() const { return ordemVod_; }
    HistoricoSorteio *sorteio() const { return sorteio_; }
    SinaisGosto *sinais() const { return sinais_; }
    ListaEspera *listaEspera() const { return listaEspera_; }
    ListaFavoritos *canaisFavoritos() const { return canaisFavoritos_; }
    HistoricoCanais *historicoCanais() const { return historicoCanais_; }
    // Created when the root state starts.
    ControladorCatalogo *catalogo() const { return catalogo_; }
    // The device's identity and account; created when the root state starts,
    // with no request until a screen prepares it.
    ServicoAparelho *aparelho() const { return aparelho_; }
    // Cloud sync and the way screens leave the account; created with the device service.
    SincronizacaoNuvem *sincronizacao() const { return sincronizacao_; }
    SessaoConta *sessao() const { return sessao_; }
    // Created when the root state starts, with the deep links and the session guard.
    Roteador *roteador() const { return roteador_; }
    GestorLigacoesProfundas *ligacoesProfundas() const { return ligacoesProfundas_; }
    // Titles the catalogue treats first: those the current profile played, then its favourites.
    QStringList idsPrioritarios() const;

    // Sign-out: the device keeps its identity and its device settings, and
    // nothing of the account: one default profile, every store on the
    // placeholder profile, no catalogue tables, no account keys. A failed step
    // raises and the later ones do not run.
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
    // What the catalogue holds before the linking screen starts it: the demo
    // catalogue, or (said once) stored sources that need their password again.
    QCoro::Task<> iniciarCatalogo();
    // The catalogue's TMDB client for the current language; says once why it
    // cannot send requests when TMDB is not configured.
    std::shared_ptr<ClienteTmdb> criarClienteTmdb();
    QCoro::Task<> mudarIdiomaDoCatalogo(QString etiqueta);
    void aoMudarPerfil();
    void aoMudarIdioma();
    void removerPerfisApagados();
    QCoro::Task<> carregarPerfilNovo(QString perfil);
    // Sign-out with cloud sync suspended throughout; `largarFontes` first
    // removes the stored sources and takes the catalogue off them.
    QCoro::Task<> executarSaida(bool largarFontes);
    QCoro::Task<> passosSaida(bool largarFontes);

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
    ControladorCatalogo *catalogo_ = nullptr;
    GestorPlayer *gestorPlayer_ = nullptr;
    ServicoAparelho *aparelho_ = nullptr;
    SincronizacaoNuvem *sincronizacao_ = nullptr;
    SessaoConta *sessao_ = nullptr;
    std::shared_ptr<ClienteConta> contaCatalogo_;
    Roteador *roteador_ = nullptr;
    EstadoGuardaSessao *guarda_ = nullptr;
    GestorLigacoesProfundas *ligacoesProfundas_ = nullptr;
    EscopoApp *escopo_ = nullptr;
    QString perfilAtual_;
    QSet<QString> perfisConhecidos_;
    QString etiquetaTmdb_;
    bool avisouTmdbDesligado_ = false;
    bool iniciado_ = false;
};

// The scope record every screen reads the app-wide objects from. It never
// reports itself as changed: screens listen to the objects they read.
class EscopoApp : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *catalogo READ catalogo CONSTANT)
    Q_PROPERTY(zuna::Roteador *roteador READ roteador CONSTANT)
    Q_PROPERTY(QObject *perfis READ perfis CONSTANT)
    Q_PROPERTY(QObject *ajustesSessaoPlayer READ ajustesSessaoPlayer CONSTANT)
    Q_PROPERTY(QObject *progresso READ progresso CONSTANT)
    Q_PROPERTY(QObject *definicoes READ definicoes CONSTANT)
    Q_PROPERTY(QObject *favoritos READ favoritos CONSTANT)
    Q_PROPERTY(QObject *canaisFavoritos READ canaisFavoritos CONSTANT)
    Q_PROPERTY(QObject *historicoCanais READ historicoCanais CONSTANT)
    Q_PROPERTY(QObject *sinais READ sinais CONSTANT)
    Q_PROPERTY(QObject *listaEspera READ listaEspera CONSTANT)
    Q_PROPERTY(QObject *faixasSerie READ faixasSerie CONSTANT)
    Q_PROPERTY(QObject *fontes READ fontes CONSTANT)
    Q_PROPERTY(QObject *ordemVod READ ordemVod CONSTANT)
    Q_PROPERTY(QObject *sorteio READ sorteio CONSTANT)
    Q_PROPERTY(QObject *metricas READ metricas CONSTANT)
    Q_PROPERTY(QObject *gestorPlayer READ gestorPlayer CONSTANT)
    Q_PROPERTY(QObject *aparelho READ aparelho CONSTANT)
    Q_PROPERTY(QObject *sincronizacao READ sincronizacao CONSTANT)
    Q_PROPERTY(QObject *sessao READ sessao CONSTANT)
    Q_PROPERTY(QObject *idioma READ idioma CONSTANT)
public:
    EscopoApp(const EstadoArranque &arranque, const EstadoAppRaiz &estado, QObject *parent = nullptr);

    // The scope the root state publishes (null before the root view starts).
    static EscopoApp *atual();
    static void definirAtual(EscopoApp *escopo);

    QObject *catalogo() const;
    Roteador *roteador() const;
    QObject *perfis() const;
    QObject *ajustesSessaoPlayer() const;
    QObject *progresso() const;
    QObject *definicoes() const;
    QObject *favoritos() const;
    QObject *canaisFavoritos() const;
    QObject *historicoCanais() const;
    QObject *sinais() const;
    QObject *listaEspera() const;
    QObject *faixasSerie() const;
    QObject *fontes() const;
    QObject *ordemVod() const;
    QObject *sorteio() const;
    QObject *metricas() const;
    QObject *gestorPlayer() const;
    QObject *aparelho() const;
    QObject *sincronizacao() const;
    QObject *sessao() const;
    QObject *idioma() const;

private:
    EstadoArranque arranque_;
    const EstadoAppRaiz &estado_;
};

} // namespace zuna
