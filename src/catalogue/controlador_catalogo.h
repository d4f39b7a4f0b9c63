// The one catalogue object of the process, over parts that each keep one job:
// the title store, the merged view screens read, the connected sources, the
// load and refinement states, the save chains and what a snapshot save carries,
// what was asked of TMDB and of the panels, the guide, the shared title index
// and the account-list re-check, and the generation by which a newer load
// supersedes an older one. It keeps the QML properties and the notifications.
#pragma once

#include "profiles/perfil.h"
#include "profiles/progresso_visualizacao.h"
#include "catalogue/acesso_indice_tmdb.h"
#include "catalogue/aplicador_patches.h"
#include "catalogue/armazem_titulos.h"
#include "catalogue/cadeias_gravacao.h"
#include "catalogue/canal.h"
#include "catalogue/credenciais_fonte.h"
#include "catalogue/demo_catalogo.h"
#include "catalogue/detalhes_tmdb_titulo.h"
#include "catalogue/estado_afinacao.h"
#include "catalogue/fontes_ligadas.h"
#include "catalogue/passagem_unica.h"
#include "catalogue/pausas_notificacao.h"
#include "catalogue/pedidos_painel.h"
#include "catalogue/pedidos_tmdb.h"
#include "catalogue/revisao_listas_conta.h"
#include "catalogue/estado_carregamento.h"
#include "catalogue/executar_em_fatias.h"
#include "sources/fonte.h"
#include "catalogue/fusao_titulos.h"
#include "catalogue/geracao_catalogo.h"
#include "catalogue/gravador_snapshot.h"
#include "catalogue/guia_do_catalogo.h"
#include "catalogue/indice_pesquisa.h"
#include "catalogue/grupos_titulos.h"
#include "catalogue/listagem_fonte.h"
#include "catalogue/metricas_sincronizacao.h"
#include "catalogue/modelos_qml_catalogo.h"
#include "catalogue/snapshot_catalogo.h"
#include "catalogue/temporadas.h"
#include "catalogue/titulo.h"
#include "catalogue/valores_qml_catalogo.h"
#include "core/tabelas_cache.h"
#include "core/tarefas.h"
#include "metadata/indice_tmdb_partilhado.h"
#include "catalogue/vista_fundida.h"
#include "sources/guide/estado_guia.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

namespace zuna {

class ClienteConta;
class ClienteFonte;
class ClienteTmdb;
class Definicoes;
class EstadoLigacao;
class Relogio;

struct OpcoesControlador {
    const Relogio *relogio = nullptr; // none: the system clock
    std::chrono::milliseconds duracaoFimAfinacao{4000};
    std::chrono::milliseconds periodoRevisaoListas{10 * 60'000};
    std::chrono::hours validadeTemporadas{6};
    // Grouped titles from which the merged view is warmed up in slices first.
    qsizetype limiarFusaoSincrona = 2000;
    // Run on the worker that copies the lists for a snapshot save, before the
    // copy (tests: a copy that fails).
    std::function<void()> antesDaCopiaSnapshot;
    OpcoesEstadoGuia guia;
};

// What the composition root hands the catalogue once it has made it.
struct DependenciasCatalogo {
    // The ids of titles the current profile played, then its favourite titles
    // (none: no title is held in use).
    std::function<QStringList()> idsEmUso;
    // The profile whose age limit every browsing surface applies (none: no limit).
    std::function<std::optional<Perfil>()> perfilAtual;
    // The account client the shared title index talks through.
    std::shared_ptr<ClienteConta> clienteConta;
    // The periodic re-check of the account's lists; it gets the device id and
    // runs only while a real catalogue is installed.
    RevisaoListasConta::Verificador verificadorListas;
};

class ControladorCatalogo : public QObject, public AnfitriaoPatches, public AnfitriaoFichasPainel {
    Q_OBJECT
    Q_PROPERTY(QString fase READ nomeFaseAtual NOTIFY mudou)
    Q_PROPERTY(bool aCarregar READ aCarregar NOTIFY mudou)
    Q_PROPERTY(bool aRestaurar READ aRestaurar NOTIFY mudou)
    Q_PROPERTY(bool ligado READ ligado NOTIFY mudou)
    Q_PROPERTY(bool homeRapidaVisivel READ homeRapidaVisivel NOTIFY mudou)
    Q_PROPERTY(QVariant progressoRestauro READ progressoRestauroQml NOTIFY progressoMudou)
    Q_PROPERTY(QVariant progressoArranque READ progressoArranqueQml NOTIFY progressoMudou)
    Q_PROPERTY(bool afinacaoEmCurso READ afinacaoEmCurso NOTIFY mudou)
    Q_PROPERTY(int afinacaoFeitos READ afinacaoFeitos NOTIFY mudou)
    Q_PROPERTY(int afinacaoTotal READ afinacaoTotal NOTIFY mudou)
    Q_PROPERTY(QString fimDaAfinacao READ fimDaAfinacaoQml NOTIFY mudou)
    Q_PROPERTY(int pausasNotificacao READ pausasNotificacao NOTIFY mudou)
    Q_PROPERTY(bool semListasUtilizaveis READ semListasUtilizaveis NOTIFY mudou)
    Q_PROPERTY(int revisao READ revisao NOTIFY mudou)
    Q_PROPERTY(QAbstractItemModel *titulos READ modeloTitulos CONSTANT)
    Q_PROPERTY(QAbstractItemModel *canais READ modeloCanais CONSTANT)

public:
    explicit ControladorCatalogo(OpcoesControlador opcoes = {}, QObject *parent = nullptr);
    ~ControladorCatalogo() override;
    // Each dependency takes the place of the one before (a test hands in only
    // what it exercises).
    void ligarDependencias(DependenciasCatalogo dependencias);

    // --- the catalogue ---------------------------------------------------------
    // The raw title list in catalogue order; screens read the merged view.
    const ListaTitulos &titulosCatalogo() const { return armazem_.titulos(); }
    // The channel list, read-only.
    const ListaCanais &listaCanais() const { return armazem_.canais(); }
    const PessoasPorChave &pessoas() const { return armazem_.pessoas(); }
    int revisao() const { return armazem_.revisao(); }
    // Positions, TMDB ids, grouping and changes in place, read-only.
    const ArmazemTitulos &armazem() const { return armazem_; }
    bool ligado() const { return ligado_; }
    // Installs titles, channels and people in one step (people join the current
    // ones). Does not notify: every caller notifies after its own bookkeeping.
    // `indices`, made from these very titles, spare the install their making.
    void aplicarCatalogo(std::vector<TituloPtr> titulos, std::vector<CanalPtr> canais,
                         const PessoasPorChave &pessoas, IndicesTitulos indices = {});
    // The same with list objects installed as they are (a patch keeps the channel list).
    void aplicarCatalogoPartilhado(ListaTitulos titulos, ListaCanais canais, const PessoasPorChave &pessoas) override;
    // The fingerprints of the listings the installed catalogue was built from;
    // every save of the snapshot carries them.
    const ParFingerprint &fingerprintsCatalogo() const { return fingerprints_; }
    void definirFingerprintsCatalogo(ParFingerprint fingerprints) override { fingerprints_ = std::move(fingerprints); }
    // Puts `novo` in place of the title with its id (nothing when there is none):
    // the list is changed in place and one TMDB index entry moves, so the cost
    // does not grow with the catalogue (the list is copied once when a worker
    // is reading it, or when it was installed from outside).
    void substituirTitulo(const TituloPtr &novo);
    // The catalogue's own title of `id` (not the merged view's); none when absent.
    TituloPtr tituloDoCatalogo(const QString &id) const override { return armazem_.titulo(id); }
    // The people map becomes a copy that also holds `novas` (screens keep the old one).
    void juntarPessoas(const PessoasPorChave &novas) { armazem_.juntarPessoas(novas); }
    // Full TMDB records, logos and filmographies asked for, and what came back.
    const PedidosTmdb &pedidosTmdb() const { return pedidosTmdb_; }
    bool pedirFilmografia(const QString &chave) { return pedidosTmdb_.pedirFilmografia(chave); }
    void esquecerFilmografia(const QString &chave) { pedidosTmdb_.esquecerFilmografia(chave); }

    // --- generations and loads (see GeracaoCatalogo) -------------------------------
    int geracao() const { return geracao_.atual(); }
    int novaGeracao() { return geracao_.nova(); }
    // The check after every wait of a load: the controller still exists and no
    // newer load, interruption or patch started since `geracao` was taken.
    static bool segueGeracao(const QPointer<ControladorCatalogo> &controlador, int geracao) {
        return controlador && controlador->geracao_.atual() == geracao;
    }
    std::shared_ptr<Conclusao> cargaAtual() const { return geracao_.cargaAtual(); }
    void definirCargaAtual(std::shared_ptr<Conclusao> carga) { geracao_.definirCargaAtual(std::move(carga)); }
    const DadosCarregamento &carga() const { return carga_.vista(); }
    // The load's own steps change the load state, the TMDB requests, the
    // refinement state and the guide through AcessoPartesCatalogo; what is left
    // here is what patches and the home screen change. The caller notifies.
    void definirChaveConta(std::optional<QString> chave) override { carga_.definirChaveConta(std::move(chave)); }
    void definirRelatorioCarga(std::shared_ptr<const MetricasSincronizacao> m) override {
        carga_.definirRelatorio(std::move(m));
    }
    void guardarLayoutHome(const QString &perfil, const JsonCatalogo &layout) { carga_.guardarLayoutHome(perfil, layout); }
    bool marcarAssinaturaLayout(const QStringList &assinatura) { return carga_.marcarAssinaturaLayout(assinatura); }
    void esquecerAssinaturaLayout(const QStringList &assinatura) { carga_.esquecerAssinaturaLayout(assinatura); }
    const FontesLigadas &fontes() const { return fontes_; }
    const MapaClientes &clientes() const { return fontes_.clientes(); }
    const MapaNomesFontes &nomesFontes() const { return fontes_.nomes(); }
    // A load's sources take the place of the current ones.
    void definirFontes(MapaClientes clientes, MapaNomesFontes nomes) override {
        fontes_.definir(std::move(clientes), std::move(nomes));
    }
    // The TMDB client of the content language; none until a load sets one up.
    // Enrichment runs only while `ligado`.
    const std::shared_ptr<ClienteTmdb> &clienteTmdb() const { return clienteTmdb_; }
    void definirClienteTmdb(std::shared_ptr<ClienteTmdb> cliente) { clienteTmdb_ = std::move(cliente); }

    bool aCarregar() const { return carga().aCarregar; }
    bool aRestaurar() const { return carga().aRestaurar; }
    bool homeRapidaVisivel() const { return carga().homeRapidaVisivel; }
    bool semListasUtilizaveis() const { return carga().semListasUtilizaveis; }
    bool acessoRecusado() const { return carga().acessoRecusado; }
    std::optional<FaseCatalogo> fase() const { return carga().fase; }

    void desligar(bool reporDemo = false);
    Q_INVOKABLE void voltarAoDemo() { desligar(true); }
    void interromperCarregamento();
    void reporDemo();

    // --- refinement state -----------------------------------------------------------
    const EstadoAfinacao &afinacao() const { return afinacao_; }
    bool afinacaoEmCurso() const { return afinacao_.emCurso(); }
    int afinacaoFeitos() const { return afinacao_.feitos(); }
    int afinacaoTotal() const { return afinacao_.total(); }
    // Titles the user looks at, oldest first (at most 600).
    QStringList idsPrioritariosAfinacao() const { return afinacao_.prioritarios(); }
    Q_INVOKABLE void priorizarAfinacao(const QString &idTitulo) { afinacao_.priorizar(idTitulo); }

    // The background record pass, started once at a time.
    const PassagemUnica &passagemFichas() const { return passagemFichas_; }

    // --- what the refinement pass works with ------------------------------------------
    // Puts each title at its position in one step (one copy of the list); the
    // TMDB indexes follow titles whose TMDB id changed.
    void substituirNasPosicoes(const QList<std::pair<qsizetype, TituloPtr>> &trocas);

    // --- shared title index ---------------------------------------------------------
    const AcessoIndiceTmdb &indiceTmdb() const { return indiceTmdb_; }
    // The manager, made on first need once the device id is known; none before.
    std::shared_ptr<IndiceTmdbPartilhado> indiceTmdbPartilhado() { return indiceTmdb_.indice(carga().idAparelho); }

    // --- small services for screens and per-source work ----------------------------
    ContagemFonte contagemDaFonte(const QString &idFonte) { return vista_.contagemDaFonte(idFonte); }
    void marcarFonteACarregar(const QString &idFonte, bool aCarregar);
    Q_INVOKABLE bool fonteACarregar(const QString &idFonte) const { return fontes_.aCarregar(idFonte); }
    Q_INVOKABLE bool fonteEhM3u(const QString &idFonte) const { return fontes_.ehM3u(idFonte); }

    // The listings the catalogue is built from, and those still held in memory
    // (see CadeiasGravacao); the load and the sources' refresh store them
    // through AcessoPartesCatalogo.
    const CadeiasGravacao &gravacoes() const { return gravacoes_; }
    // Completes once every listing save queued so far has ended.
    QCoro::Task<> aguardarGravacoesListagens() { return gravacoes_.aguardarListagens(); }
    // The source's cached listing, read once every listing save queued before has ended.
    QCoro::Task<ListagemFontePtr> lerListagemGuardada(QString idFonte) {
        return gravacoes_.lerListagemGuardada(std::move(idFonte));
    }
    // The source's listing as the catalogue knows it: the held one, else the cached one.
    QCoro::Task<ListagemFontePtr> listagemDaFonte(QString idFonte) {
        return gravacoes_.listagemDaFonte(std::move(idFonte));
    }

    // --- per-source patching -----------------------------------------------------------
    // Patches source `idFonte` into the installed catalogue: `listagens` holds the
    // listing of every source that stays (in catalogue order, the patched one as
    // the catalogue knows it, if at all); `nova` none removes the source. True
    // when a patch was installed; false when the new listing was refused as
    // empty or a load or another install took over meanwhile. Patches run one
    // after another in the order of their calls.
    QCoro::Task<bool> aplicarPatchFonte(QString idFonte, QList<ListagemFontePtr> listagens, ListagemFontePtr nova,
                                        std::shared_ptr<ClienteTmdb> tmdb) {
        return patches_.aplicarPatchFonte(std::move(idFonte), std::move(listagens), std::move(nova), std::move(tmdb));
    }
    // After a start from the stored catalogue: patches the sources whose
    // listing changed into the installed catalogue when at most half of the
    // visible ones did and the stored listings still match the snapshot. True
    // when the check is over (patched, or a newer load took over); false when
    // the catalogue must be rebuilt. Works under the load's generation.
    QCoro::Task<bool> tentarPatch(PedidoPatchArranque pedido) { return patches_.tentarPatch(std::move(pedido)); }
    // What starts a refinement run after a patch (the composition's; none: the
    // snapshot is only saved).
    using Afinador = AplicadorPatches::Afinador;
    void definirAfinador(Afinador afinador) { patches_.definirAfinador(std::move(afinador)); }

    // --- the stored catalogue ----------------------------------------------------------
    // Saves the current titles and channels (copies taken at once) with `pessoas`
    // as the snapshot of `conta`; completes when the save has ended, never fails.
    // With `geracao`, nothing is written once a newer load, interruption or
    // patch has started, even when that happens while an earlier save runs.
    // The matched and unmatched counts stored are the saved catalogue's own:
    // titles with a TMDB id and a synopsis, and the rest.
    QCoro::Task<> gravarSnapshot(QString conta, ParFingerprint fingerprints, PessoasPorChave pessoas, bool completo,
                                 std::optional<int> geracao = std::nullopt);
    // The current catalogue as a complete snapshot.
    QCoro::Task<> gravarSnapshotAtual(QString conta, ParFingerprint fingerprints,
                                      std::optional<int> geracao = std::nullopt) override;

    // The periodic re-check of the account's lists (its verifier is a dependency).
    void agendarRevisaoListas(const QString &idAparelho) { revisaoListas_.agendar(idAparelho); }
    const RevisaoListasConta &revisaoListas() const { return revisaoListas_; }

    // The connection state between loads (the lock, the expiry warnings, the
    // provider-list reports), read-only; none until a load, the start-up or the
    // root has made it (`EstadoLigacao::de`).
    const EstadoLigacao *ligacao() const { return ligacao_; }

    // --- notifications --------------------------------------------------------------
    void notificar() override;
    // Only the two progress values changed: the catalogue's listeners are not woken.
    void notificarProgresso() { Q_EMIT progressoMudou(); }
    void notificarSeAtivo() { pausas_.notificarSeAtivo(); }
    Q_INVOKABLE void pausarNotificacoes() { pausas_.pausar(); }
    // The last resume applies a guide held back meanwhile, else notifies.
    Q_INVOKABLE void retomarNotificacoes() { pausas_.retomar(); }
    int pausasNotificacao() const { return pausas_.pausas(); }

    // --- the merged view and queries -----------------------------------------------
    // The current profile's age limit as one number (-1: none), so a screen that
    // holds a title list back can tell a change of limit from a refinement.
    int chaveLimiteIdade() const { return vista_.chaveLimiteIdade(); }
    // Called when the profiles change: notifies the browsing screens when the
    // current profile's age limit is not the one they last read.
    void verificarLimiteIdade();
    // The one age rule: whether the current profile may see `titulo`. Every
    // surface that hands titles to a kids profile asks this (or reads lists
    // already held to it, `titulosVisiveis`).
    bool permitidoAoPerfil(const Titulo &titulo) const { return vista_.permitidoAoPerfil(titulo); }
    // `tituloPorId` held to that rule: none for a title above the limit (a deep
    // link, a stored route or layout, a kept list resolved again).
    TituloPtr tituloPermitidoPorId(const QString &id) { return vista_.tituloPermitidoPorId(id); }
    ListaTitulos titulosFundidos() { return vista_.titulosFundidos(); }
    ListaTitulos titulosFundidosEmCache() { return vista_.titulosFundidosEmCache(); }
    TituloPtr tituloPorId(const QString &id) { return vista_.tituloPorId(id); }
    TituloPtr tituloFundidoDe(const TituloPtr &titulo) { return vista_.tituloFundidoDe(titulo); }
    // Aliases, the warm-up and the ids in use, read-only.
    const VistaFundida &vista() const { return vista_; }
    ListaTitulos titulosVisiveis(const Definicoes &definicoes) { return vista_.titulosVisiveis(definicoes); }
    ListaCanais canaisVisiveis(const Definicoes &definicoes) { return vista_.canaisVisiveis(definicoes); }
    CanalPtr canalPorId(const QString &id) { return vista_.canalPorId(id); }
    QList<std::pair<QString, QString>> fontesVisiveis(const Definicoes &definicoes) const;
    TitulosRelacionados recomendadosESemelhantes(const TituloPtr &titulo, const Definicoes &definicoes,
                                                 std::optional<int> limite = std::nullopt) {
        return vista_.recomendadosESemelhantes(titulo, definicoes, limite);
    }
    const PessoasPorChave &pessoasPorChave() const;

    // --- seasons and panel records ---------------------------------------------------
    QCoro::Task<TemporadasSerie> carregarTemporadas(TituloPtr titulo, QPointer<ProgressoVisualizacao> progresso,
                                                    std::optional<QString> escolha = std::nullopt) {
        return painel_.carregarTemporadas(std::move(titulo), ligado_, std::move(progresso), std::move(escolha));
    }
    // See PedidosPainel::completarComFicha.
    QCoro::Task<TituloPtr> completarComFichaPainel(TituloPtr titulo) {
        return painel_.completarComFicha(std::move(titulo), ligado_);
    }

    // --- guide -------------------------------------------------------------------------
    const EstadoGuia &guia() const { return guia_.estado(); }
    // The guide's steps asked from outside (see EstadoGuia).
    QCoro::Task<> iniciarGuia(int horas) { return guia_.estado().iniciarGuia(horas); }
    QCoro::Task<bool> atualizarGuia() { return guia_.estado().atualizarGuia(); }
    // See GuiaDoCatalogo::mudarIntervalo.
    void mudarIntervaloGuia(int horas) { guia_.mudarIntervalo(horas); }

    // --- QML ---------------------------------------------------------------------------------
    // The settings the title and channel models filter by (none: unfiltered).
    void definirDefinicoes(Definicoes *definicoes) { modelos_.definirDefinicoes(definicoes); }
    ModeloTitulos *modeloTitulos() const { return modelos_.titulos(); }
    ModeloCanais *modeloCanais() const { return modelos_.canais(); }
    QString nomeFaseAtual() const { return nomeFaseQml(carga().fase); }
    QVariant progressoRestauroQml() const { return numeroQml(carga().progressoRestauro); }
    QVariant progressoArranqueQml() const { return numeroQml(carga().progressoArranque); }
    QString fimDaAfinacaoQml() const { return nomeFimAfinacaoQml(afinacao_.fim()); }

Q_SIGNALS:
    void mudou();
    // `progressoRestauro` or `progressoArranque` changed (also with every `mudou`).
    void progressoMudou();
    void logosMudaram();

private:
    friend class AcessoPartesCatalogo;
    // Fills its own slot below when first made.
    friend class EstadoLigacao;

    // A new catalogue is in: the merged view and channel lookups start over.
    void catalogoInstalado();
    void notificacoesRetomadas();
    TituloPtr instalarTituloCompleto(const TituloPtr &completo) override;

    OpcoesControlador opcoes_;
    const Relogio *relogio_;

    ArmazemTitulos armazem_;
    VistaFundida vista_;
    bool ligado_ = false;

    // Sources and loads.
    FontesLigadas fontes_;
    std::shared_ptr<ClienteTmdb> clienteTmdb_;
    CadeiasGravacao gravacoes_;
    GeracaoCatalogo geracao_;
    // Declared after the store, the chains it hands lists to and the generation it checks.
    GravadorSnapshot snapshots_;
    ParFingerprint fingerprints_;
    EstadoCarregamento carga_;
    PausasNotificacao pausas_;
    RevisaoListasConta revisaoListas_;
    AplicadorPatches patches_;

    AcessoIndiceTmdb indiceTmdb_;
    PedidosTmdb pedidosTmdb_;

    EstadoAfinacao afinacao_;
    PassagemUnica passagemFichas_;

    PedidosPainel painel_;
    // A child, so it goes with the controller's QObject base.
    EstadoLigacao *ligacao_ = nullptr;

    GuiaDoCatalogo guia_;
    // Declared after the store and the view it reads, so it goes first.
    ModelosQmlCatalogo modelos_;
};

} // namespace zuna
