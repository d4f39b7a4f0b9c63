// The catalogue's own titles, channels and people, and the indexes that find a
// title by id or by TMDB id, with the TMDB ids several titles share (what the
// merged view fuses). The title list is shared with readers as it is: a change
// in place first copies it when it is not this store's own, or while a worker
// copies it for a save.
#pragma once

#include "catalogue/canal.h"
#include "catalogue/demo_catalogo.h"
#include "catalogue/indices_titulos.h"
#include "catalogue/titulo.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace zuna {

class ArmazemTitulos {
public:
    ArmazemTitulos(std::vector<TituloPtr> titulos, std::vector<CanalPtr> canais);

    const ListaTitulos &titulos() const { return titulos_; }
    const ListaCanais &canais() const { return canais_; }
    const PessoasPorChave &pessoas() const { return pessoas_; }
    // Raised by every install: positions and list objects held before mean nothing.
    int revisao() const { return revisao_; }
    // Raised by every change in place (titles replaced without a new revision).
    int mudancasNoLugar() const { return mudancasNoLugar_; }

    // Installs the lists as they are (none: empty) under a new revision; the
    // people join the current ones. `indices`, when made from this very title
    // list, are taken as they are; otherwise the list is indexed here.
    void instalar(ListaTitulos titulos, ListaCanais canais, const PessoasPorChave &pessoas,
                  IndicesTitulos indices = {});
    // The same with a title list this store owns and may change in place.
    void instalarProprios(std::vector<TituloPtr> titulos, std::vector<CanalPtr> canais,
                          const PessoasPorChave &pessoas, IndicesTitulos indices = {});
    // Back to `titulos` and `canais` with no people, under a new revision.
    void repor(std::vector<TituloPtr> titulos, std::vector<CanalPtr> canais);
    // New channel records (the guide's now and next); the titles stay.
    void definirCanais(std::vector<CanalPtr> canais);
    // The people map becomes a copy that also holds `novas` (readers keep the old one).
    void juntarPessoas(const PessoasPorChave &novas);

    TituloPtr titulo(const QString &id) const;
    TituloPtr porTmdbId(qint64 tmdbId) const;
    // The title's position in the list; -1 when absent.
    qsizetype posicao(const QString &id) const { return indices_.ids.value(id, -1); }
    // The titles sharing a TMDB id with another, grouped by id in the order the
    // ids came to be shared.
    std::vector<TituloPtr> agrupados() const;
    qsizetype contarAgrupados() const;
    // The positions of each TMDB id held by more than one title.
    const QHash<qint64, QList<qsizetype>> &duplicados() const { return indices_.duplicados; }

    // Puts `novo` in place of the title with its id; false (nothing done) when
    // there is none. One TMDB index entry moves, so the cost does not grow with
    // the catalogue.
    bool substituir(const TituloPtr &novo);
    // Puts each title at its position with one copy of the list at most; false
    // when there was nothing to put.
    bool substituirNasPosicoes(const QList<std::pair<qsizetype, TituloPtr>> &trocas);
    // Whether a change in place came since the last time this was asked.
    bool consumirMudancaNoLugar() { return std::exchange(mudouNoLugar_, false); }

    // While a worker copies `lista`, a change makes a new list instead.
    void emprestar(const std::vector<TituloPtr> *lista) { emprestados_ = lista; }
    void devolver(const std::vector<TituloPtr> *lista);

private:
    std::vector<TituloPtr> &paraMudar();
    void reindexar(IndicesTitulos indices = {});
    // Position `posicao` leaves the TMDB id of `antigo` and joins that of `novo`.
    void moverIndiceTmdb(qsizetype posicao, const Titulo &antigo, const Titulo &novo);

    ListaTitulos titulos_;
    // The same list when this store made it and may change it in place.
    std::shared_ptr<std::vector<TituloPtr>> proprios_;
    const std::vector<TituloPtr> *emprestados_ = nullptr;
    bool mudouNoLugar_ = false;
    int mudancasNoLugar_ = 0;
    int revisao_ = 0;
    ListaCanais canais_;
    PessoasPorChave pessoas_;
    IndicesTitulos indices_;
};

} // namespace zuna
