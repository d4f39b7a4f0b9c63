/*
 * Writes one kind's trending ids as a sorted JSON list in a single transaction, leaving the stored
 * row alone when the set is empty.
 */
#include "metadata/tendencias_tmdb.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

namespace zuna {

QCoro::Task<> gravarTrending(std::shared_ptr<BaseDados> bd, QString tipo, QSet<qint64> ids,
                             const Relogio &relogio) {
    if (ids.isEmpty()) {
        co_return;
    }
    // Sorted, so the same set always writes the same text.
    std::vector<qint64> ordenados(ids.cbegin(), ids.cend());
    std::sort(ordenados.begin(), ordenados.end());
    const QString texto = QString::fromStdString(nlohmann::json(ordenados).dump());
    // The clock is only a reference, so it is read before the coroutine first suspends.
    const qint64 agora = relogio.agoraMs();
    auto escrita = bd->transacao([tipo, texto, agora](Ligacao &l) {
        l.executar(QStringLiteral("INSERT OR REPLACE INTO trending (kind, ids, obtido_em) VALUES (?, ?, ?)"),
                   {tipo, texto, agora});
    });
    co_await escrita;
}

} // namespace zuna
