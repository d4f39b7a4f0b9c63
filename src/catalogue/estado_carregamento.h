// What a catalogue load, the source connection and the cached starts keep on
// the controller between their steps. The controller publishes these to the
// screens; the load changes them through the named steps below and then
// notifies, so each way the state moves is written once.
#pragma once

#include "net/json_catalogo.h"
#include "core/tarefas.h"
#include "sources/xtream/info_conta_painel.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

namespace zuna {

struct MetricasSincronizacao;

enum class FaseCatalogo { aLigar, aCarregarCanais, aCarregarFilmesESeries, aAfinar };
QString nomeFase(FaseCatalogo fase);

struct DadosCarregamento {
    // A load runs and nothing cached stands in for it.
    bool aCarregar = false;
    // A cached catalogue (fast home or snapshot) stands in while the real one is restored.
    bool aRestaurar = false;
    // The installed catalogue is the fast home.
    bool homeRapidaVisivel = false;
    std::optional<FaseCatalogo> fase;
    // The account has no lists, or every source refused its credentials.
    bool semListasUtilizaveis = false;
    // The panels refused the credentials in the last load or verification that
    // reached them (every source refused); an account without lists is not a refusal.
    bool acessoRecusado = false;
    // Account info of the first source that answered.
    std::optional<InfoContaPainel> ultimaInfoConta;
    // End of the last successful connect step.
    std::optional<QDateTime> ligadoEm;
    // The current sources' ids sorted and joined by "+".
    std::optional<QString> chaveConta;
    // Profile id → home layout record, read with the fast home.
    QHash<QString, JsonCatalogo> layoutsHome;
    std::optional<QStringList> ultimaAssinaturaLayout;
    // Progress of the snapshot read, 0..1.
    std::optional<double> progressoRestauro;
    // Start-up progress shown along the bottom of the splash, 0..1.
    std::optional<double> progressoArranque;
    // `progressoArranque` is held at 0.95 by a background check.
    bool progressoRetido = false;
    // Metrics of the last load or refinement.
    std::shared_ptr<const MetricasSincronizacao> relatorioCarga;
    // Background work started after a snapshot start; none when none was started.
    std::shared_ptr<Conclusao> verificacaoPosArranque;
    // Device id used for the account's lists.
    std::optional<QString> idAparelho;
    // The provider-supplied list ids among the account's lists, in list order.
    QStringList listasDoFornecedor;
};

class EstadoCarregamento {
public:
    const DadosCarregamento &vista() const { return d_; }

    void definirFase(std::optional<FaseCatalogo> fase) { d_.fase = fase; }
    // A load starts; what stands in for it is unchanged.
    void comecar() { d_.aCarregar = true; }
    // Nothing cached stands in: the load screens follow the phases.
    void seguirFases();
    // The load ended: nothing loads or stands in, and the start-up progress is
    // full unless a background check holds it.
    void terminar();
    // The fast home stands in; `layouts` are the profiles' home layouts read with it.
    void instalarHomeRapida(QHash<QString, JsonCatalogo> layouts);
    // The snapshot's header is in: the catalogue shows as restoring.
    void mostrarARestaurar();
    // The snapshot is installed and stands for the load.
    void instalarSnapshot(std::shared_ptr<const MetricasSincronizacao> metricas);
    // False when `v` is too small a step to publish.
    bool progredirRestauro(double v);
    // A background check follows the snapshot start; `fim` completes with it.
    void reterProgresso(std::shared_ptr<Conclusao> fim);
    // True when the start-up progress changed.
    bool libertarProgresso();
    void interromper() { d_.aRestaurar = false; }
    // A catalogue that is not the fast home was installed.
    void esconderHomeRapida() { d_.homeRapidaVisivel = false; }
    void desligar();

    void definirChaveConta(std::optional<QString> chave) { d_.chaveConta = std::move(chave); }
    void definirRelatorio(std::shared_ptr<const MetricasSincronizacao> m) { d_.relatorioCarga = std::move(m); }
    void definirInfoConta(std::optional<InfoContaPainel> info) { d_.ultimaInfoConta = std::move(info); }
    void marcarLigado(const QDateTime &quando) { d_.ligadoEm = quando; }
    void marcarSemListas() { d_.semListasUtilizaveis = true; }
    void definirAcessoRecusado(bool recusado) { d_.acessoRecusado = recusado; }
    void definirListasDaConta(const QString &idAparelho, QStringList doFornecedor);

    void guardarLayoutHome(const QString &perfil, const JsonCatalogo &layout) { d_.layoutsHome.insert(perfil, layout); }
    // False when `assinatura` is the one written last: nothing need be written.
    bool marcarAssinaturaLayout(const QStringList &assinatura);
    // The write of `assinatura` failed: the next change writes the layout again.
    void esquecerAssinaturaLayout(const QStringList &assinatura);

    // Each of the screens' states on its own, for a screen shown in just that state.
    void definirACarregar(bool sim) { d_.aCarregar = sim; }
    void definirARestaurar(bool sim) { d_.aRestaurar = sim; }
    void definirHomeRapidaVisivel(bool sim) { d_.homeRapidaVisivel = sim; }
    void definirProgressoArranque(std::optional<double> v) { d_.progressoArranque = v; }
    void definirProgressoRestauro(std::optional<double> v) { d_.progressoRestauro = v; }

private:
    DadosCarregamento d_;
};

} // namespace zuna
