// One save of the catalogue's snapshot, in the chain of snapshot saves: it
// waits for the save before it and for the listing saves already asked for,
// copies the lists on a worker while the title store treats them as lent,
// and writes unless a newer load has taken over meanwhile.
#pragma once

#include "catalogue/canal.h"
#include "catalogue/credenciais_fonte.h"
#include "catalogue/snapshot_catalogo.h"
#include "catalogue/titulo.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

namespace zuna {

class ArmazemTitulos;
class CadeiasGravacao;

struct PedidoGravacaoSnapshot {
    QString conta;
    // Everything but the lists and their counts, filled by the caller.
    std::shared_ptr<SnapshotCatalogo> snapshot;
    // The lists as they were when the save was asked for.
    ListaTitulos titulos;
    ListaCanais canais;
    CredenciaisFontes credenciais;
    // Run on the worker before the copy (tests: a copy that fails).
    std::function<void()> antesDaCopia;
    // Asked after each wait: whether the save still holds (none: it always does).
    std::function<bool()> segue;
};

// `armazem` belongs to the owner of `cadeias` and is touched only while
// `cadeias` exists. Completes when the save has ended; never fails.
QCoro::Task<> gravarSnapshotEmCadeia(QPointer<CadeiasGravacao> cadeias, ArmazemTitulos &armazem,
                                     PedidoGravacaoSnapshot pedido);

} // namespace zuna
