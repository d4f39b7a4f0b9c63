// The catalogue's start on a device being linked: from the lists stored on the
// device, else from the account's lists; while there are none, each account
// check asks again (and retries stored lists that failed for want of a
// network). Once it has lists it prepares the settings and stored data for
// them, starts the load and says so as soon as a catalogue can be shown; the
// load goes on in the background, and a later failure of it asks to link
// again. The linking screen shows what this decides.
#pragma once

#include "account/modelos_conta.h"
#include "account/cliente_conta.h"
#include "catalogue/carga_catalogo.h"
#include "catalogue/ligacao_fontes.h"
#include "catalogue/vigia_carregamento.h"
#include "sources/fonte.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace zuna {

class ArmazemPreferencias;
class ControladorCatalogo;
class Definicoes;
class ListaFavoritos;
class ListaPerfis;
class ProgressoVisualizacao;
class Relogio;
class RepositorioFontes;
class ServicoAparelho;

// The stores the start works with; all of them outlive the start.
struct ServicosArranqueCatalogo {
    QPointer<ControladorCatalogo> catalogo;
    QPointer<ServicoAparelho> aparelho;
    QPointer<Definicoes> definicoes;
    QPointer<RepositorioFontes> fontes;
    QPointer<ListaFavoritos> favoritos;
    QPointer<ListaFavoritos> canaisFavoritos;
    QPointer<ProgressoVisualizacao> progresso;
    QPointer<ListaPerfis> perfis;
    // Where the profiles that are not loaded keep their lists (none: the process's store).
    ArmazemPreferencias *armazem = nullptr;
};

// What the start works with: its stores, and what lives above the catalogue as operations.
struct DependenciasArranqueCatalogo : ServicosArranqueCatalogo {
    // The first connection of an account settles the signed-in session (none: nothing to settle).
    std::function<QCoro::Task<>()> concluirSessao;
    // A catalogue can be shown: on to the profile picker.
    std::function<void()> mostrarCatalogo;
    // A load left running failed once the start had moved on: back to linking.
    // Called after the start itself may be gone.
    std::function<void()> voltarALigar;
    // Whether `host` answers (none: every host counts as reachable).
    std::function<QCoro::Task<bool>(QString host)> alcancavel;
};

// Times of the start; tests shrink them with `escala` (every duration is
// multiplied by it) and give their own clock.
struct OpcoesArranqueCatalogo {
    const Relogio *relogio = nullptr; // none: the system clock
    double escala = 1.0;
    std::chrono::milliseconds verificacaoListas{5'000};
    std::chrono::milliseconds limiteListas{6'000};
    std::chrono::milliseconds janelaSaida{8'000};
    std::chrono::milliseconds limiteFundo{360'000};
    OpcoesVigia vigia;
    OpcoesClienteConta conta;
    OpcoesClientesFonte clientes;
    // The catalogue load the start runs; none: the catalogue's own.
    std::function<QCoro::Task<>(QPointer<ControladorCatalogo>, QList<FonteComCliente>, QPointer<Definicoes>,
                                OpcoesCargaCatalogo)>
        carregar;
};

class Q_DECL_EXPORT ArranqueCatalogo : public QObject {
    Q_OBJECT
public:
    explicit ArranqueCatalogo(QObject *parent = nullptr);
    ~ArranqueCatalogo() override;

    void definirDependencias(DependenciasArranqueCatalogo dependencias);
    // New times count from now (the 8 s window after the screen appeared).
    void definirOpcoes(OpcoesArranqueCatalogo opcoes);
    const DependenciasArranqueCatalogo &dependencias() const { return d_; }

    // The boot decision: stored lists, else the account's, else none (`semListas`).
    void arrancar();
    // The account is asked for lists every period from now on, until a start succeeds.
    void iniciarVerificacaoListas();
    bool verificacaoAtiva() const { return temporizadorVerificacao_.isActive(); }
    // One account check now (what each period runs).
    QCoro::Task<> verificarListas();

    // Whether a load this start left running has failed since the process
    // started; from then on every start waits for its full load.
    static bool falhaAposSaida();
    static void reporFalhaAposSaida(); // tests
    // Whether a source (by id) is due for a refresh from its panel by the settings.
    static bool fonteDeveAtualizar(const Definicoes &definicoes, const QString &id, const QDateTime &agora);
    // Stored sources as account lists: every one switched on and not the provider's.
    static QList<FonteDaConta> copiarListasLigadas(const QList<Fonte> &guardadas);

Q_SIGNALS:
    // The stored lists were read: whether there are any.
    void listasGuardadasLidas(bool temListas);
    // Neither stored nor account lists started a catalogue: the device needs linking.
    void semListas();
    // The load has started, and then the race with the first catalogue on show has ended.
    void cargaComecou();
    void cargaParou();
    // The start failed (the catalogue still stands as it was).
    void falhou(std::exception_ptr falha);

private:
    static QCoro::Task<> executarArranque(QPointer<ArranqueCatalogo> eu);
    static QCoro::Task<std::optional<QList<FonteDaConta>>> obterListasDaConta(QPointer<ArranqueCatalogo> eu);
    static QCoro::Task<> verificarListasDaConta(QPointer<ArranqueCatalogo> eu);
    // True when a catalogue went on show (or the start was closed meanwhile),
    // false when the start failed (`falhou` sent).
    static QCoro::Task<bool> carregarCatalogo(QPointer<ArranqueCatalogo> eu, QList<FonteDaConta> listas);
    static QCoro::Task<> reverListasDaConta(DependenciasArranqueCatalogo d, OpcoesArranqueCatalogo o,
                                            QList<Fonte> guardadas);
    std::chrono::milliseconds escalar(std::chrono::milliseconds duracao) const;
    const Relogio &relogio() const;
    ClienteConta &clienteConta();

    DependenciasArranqueCatalogo d_;
    OpcoesArranqueCatalogo o_;
    qint64 inicioMs_ = 0;
    bool aVerificarListas_ = false;
    // Stored lists whose start failed for a reason other than refused
    // credentials: each account-list check tries them again.
    std::optional<QList<Fonte>> guardadasPorRetomar_;
    bool ultimaFalhaRecusa_ = false;
    QTimer temporizadorVerificacao_;
    std::shared_ptr<ClienteConta> clienteConta_;
};

} // namespace zuna
