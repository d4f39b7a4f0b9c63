// The stored weekly trending ids of one kind: one row per kind in `trending`,
// replaced on each write.
#pragma once

#include "core/base_dados.h"
#include "core/relogio.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <memory>

namespace zuna {

// Nothing for an empty set; otherwise the kind's row becomes the ids (a JSON
// list of integers) stamped now. Failures reach the caller.
QCoro::Task<> gravarTrending(std::shared_ptr<BaseDados> bd, QString tipo, QSet<qint64> ids,
                             const Relogio &relogio = Relogio::sistema());

} // namespace zuna
