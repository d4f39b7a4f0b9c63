// What a catalogue load, the source connection and the cached starts keep on
// the controller between their steps. The controller publishes these to the
// screens; the load writes them and then notifies.
#pragma once

#include "net/json_catalogo.h"
#include "core/tarefas.h"
#include "sources/xtream/info_conta_painel.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace zuna {

struct MetricasSincronizacao;

enum class FaseCatalogo { aLigar, aCarregarCanais, aCarregarFilmesESeries, aAfinar };
QString nomeFase(FaseCatalogo fase);

struct EstadoCarregamento {
    // A load runs and nothing cached stands in for it.
    bool aCarregar = false;
    // A cached catalogue (fast home or snapshot) stands in while the real one is restored.
    bool aRestaurar = false;
    // The installed catalogue is the fast home.
    bool homeRapidaVisivel = false;
    std::optional<FaseCatalogo> fase;
    // The account has no lists, or every source refused its credentials.
    bool semListasUtilizaveis = false;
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

} // namespace zuna
