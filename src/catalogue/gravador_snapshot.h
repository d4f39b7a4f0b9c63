// What a save of the catalogue's snapshot carries: the title store's current
// lists, the sources' credentials and the moment of the save, handed to the
// chain of snapshot saves with the generation it is asked under.
#pragma once

#include "catalogue/snapshot_catalogo.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

namespace zuna {

class ArmazemTitulos;
class CadeiasGravacao;
class FontesLigadas;
class GeracaoCatalogo;
class Relogio;

class GravadorSnapshot {
public:
    // `antesDaCopia` runs on the worker before the lists are copied (tests: a
    // copy that fails). `armazem` and `cadeias` belong to one owner, and the
    // store outlives the chains.
    GravadorSnapshot(ArmazemTitulos &armazem, const FontesLigadas &fontes, CadeiasGravacao &cadeias,
                     const GeracaoCatalogo &geracao, const Relogio &relogio,
                     std::function<void()> antesDaCopia);

    // Saves the current titles and channels (taken at once) with `pessoas` as
    // the snapshot of `conta`, its titles in the content language `idioma`.
    // With `geracao`, nothing is written once a newer generation has begun,
    // whether before the ask or while the save waits in the chain. Completes
    // when the save has ended, never fails.
    QCoro::Task<> gravar(QString conta, const ParFingerprint &fingerprints, PessoasPorChave pessoas,
                         bool completo, QString idioma, std::optional<int> geracao) const;

private:
    ArmazemTitulos &armazem_;
    const FontesLigadas &fontes_;
    CadeiasGravacao &cadeias_;
    const GeracaoCatalogo &geracao_;
    const Relogio &relogio_;
    std::function<void()> antesDaCopia_;
};

} // namespace zuna
