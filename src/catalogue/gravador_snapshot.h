// What a save of the catalogue's snapshot carries: the title store's current
// lists, the sources' credentials and the moment of the save, handed to the
// chain of snapshot saves.
#pragma once

#include "catalogue/snapshot_catalogo.h"

#include <QCoroTask>
#include <QString>
#include <functional>

namespace zuna {

class ArmazemTitulos;
class CadeiasGravacao;
class FontesLigadas;
class Relogio;

class GravadorSnapshot {
public:
    // `antesDaCopia` runs on the worker before the lists are copied (tests: a
    // copy that fails). `armazem` and `cadeias` belong to one owner, and the
    // store outlives the chains.
    GravadorSnapshot(ArmazemTitulos &armazem, const FontesLigadas &fontes, CadeiasGravacao &cadeias,
                     const Relogio &relogio, std::function<void()> antesDaCopia);

    // Saves the current titles and channels (taken at once) with `pessoas` as
    // the snapshot of `conta`, its titles in the content language `idioma`.
    // `segue` (none: always) is asked after each wait; once it is false nothing
    // is written. Completes when the save has ended, never fails.
    QCoro::Task<> gravar(QString conta, const ParFingerprint &fingerprints, PessoasPorChave pessoas,
                         bool completo, QString idioma, std::function<bool()> segue) const;

private:
    ArmazemTitulos &armazem_;
    const FontesLigadas &fontes_;
    CadeiasGravacao &cadeias_;
    const Relogio &relogio_;
    std::function<void()> antesDaCopia_;
};

} // namespace zuna
