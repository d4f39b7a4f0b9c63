/*
 * Keeps the title list behind a shared pointer, with hash indexes that store positions in that
 * list rather than titles. Installing or resetting replaces the list and ends in reindexar, so
 * lookups can use the stored positions without a bounds check. Replacing single titles goes
 * through paraMudar, which decides whether the list may be written where it is or must be copied
 * first, and then moverIndiceTmdb repairs the TMDB entries. Positions do not shift in that path,
 * which is why the id index can stay as it is.
 */
#include "catalogue/armazem_titulos.h"

namespace zuna {

ArmazemTitulos::ArmazemTitulos(std::vector<TituloPtr> titulos, std::vector<CanalPtr> canais)
    : titulos_(partilhar(std::move(titulos))), canais_(partilharCanais(std::move(canais))) {
    reindexar();
}

void ArmazemTitulos::instalar(ListaTitulos titulos, ListaCanais canais, const PessoasPorChave &pessoas,
                              IndicesTitulos indices) {
    titulos_ = titulos ? std::move(titulos) : partilhar({});
    // Without an own list, the next change copies this one, so a list handed in from outside is
    // not written to.
    proprios_.reset();
    mudouNoLugar_ = false;
    ++revisao_;
    canais_ = canais ? std::move(canais) : partilharCanais({});
    for (auto it = pessoas.cbegin(); it != pessoas.cend(); ++it) {
        // A key already present takes the incoming person.
        pessoas_.insert(it.key(), it.value());
    }
    reindexar(std::move(indices));
}

void ArmazemTitulos::instalarProprios(std::vector<TituloPtr> titulos, std::vector<CanalPtr> canais,
                                      const PessoasPorChave &pessoas, IndicesTitulos indices) {
    auto proprios = std::make_shared<std::vector<TituloPtr>>(std::move(titulos));
    instalar(proprios, partilharCanais(std::move(canais)), pessoas, std::move(indices));
    // This must follow instalar, which clears proprios_. Both pointers then name the same vector,
    // the condition paraMudar needs to write without copying.
    proprios_ = std::move(proprios);
}

void ArmazemTitulos::repor(std::vector<TituloPtr> titulos, std::vector<CanalPtr> canais) {
    titulos_ = partilhar(std::move(titulos));
    proprios_.reset();
    canais_ = partilharCanais(std::move(canais));
    pessoas_.clear();
    ++revisao_;
    reindexar();
}

void ArmazemTitulos::definirCanais(std::vector<CanalPtr> canais) { canais_ = partilharCanais(std::move(canais)); }

void ArmazemTitulos::juntarPessoas(const PessoasPorChave &novas) {
    if (novas.isEmpty()) {
        return;
    }
    PessoasPorChave copia = pessoas_;
    for (auto it = novas.cbegin(); it != novas.cend(); ++it) {
        copia.insert(it.key(), it.value());
    }
    pessoas_ = std::move(copia);
}

TituloPtr ArmazemTitulos::titulo(const QString &id) const {
    const auto it = indices_.ids.constFind(id);
    // The cast relies on the indexes describing the current list; a position kept from a longer
    // list would read past the end.
    return it == indices_.ids.constEnd() ? nullptr : (*titulos_)[static_cast<std::size_t>(*it)];
}

TituloPtr ArmazemTitulos::porTmdbId(qint64 tmdbId) const {
    const auto it = indices_.tmdb.constFind(tmdbId);
    return it == indices_.tmdb.constEnd() ? nullptr : (*titulos_)[static_cast<std::size_t>(*it)];
}

std::vector<TituloPtr> ArmazemTitulos::agrupados() const {
    std::vector<TituloPtr> agrupados;
    for (const qint64 id : indices_.ordemDuplicados) {
        for (const qsizetype p : indices_.duplicados.value(id)) {
            agrupados.push_back((*titulos_)[static_cast<std::size_t>(p)]);
        }
    }
    return agrupados;
}

qsizetype ArmazemTitulos::contarAgrupados() const {
    qsizetype agrupados = 0;
    for (const qint64 id : std::as_const(indices_.ordemDuplicados)) {
        agrupados += indices_.duplicados.value(id).size();
    }
    return agrupados;
}

std::vector<TituloPtr> &ArmazemTitulos::paraMudar() {
    // A copy is made when the list is not owned or is on loan. After a copy made during a loan,
    // titulos_ differs from emprestados_, so later changes in the same loan write to the new list
    // directly.
    if (!proprios_ || proprios_.get() != titulos_.get() || emprestados_ == titulos_.get()) {
        proprios_ = std::make_shared<std::vector<TituloPtr>>(*titulos_);
        titulos_ = proprios_;
    }
    // Whoever holds the list object sees the change; the count tells them.
    mudouNoLugar_ = true;
    ++mudancasNoLugar_;
    return *proprios_;
}

bool ArmazemTitulos::substituir(const TituloPtr &novo) {
    const auto it = indices_.ids.constFind(novo->id);
    if (it == indices_.ids.constEnd()) {
        return false;
    }
    const qsizetype posicao = *it;
    // The old title is kept alive here because its TMDB id is still needed to move the index
    // entry.
    const TituloPtr antigo = std::exchange(paraMudar()[static_cast<std::size_t>(posicao)], novo);
    moverIndiceTmdb(posicao, *antigo, *novo);
    return true;
}

bool ArmazemTitulos::substituirNasPosicoes(const QList<std::pair<qsizetype, TituloPtr>> &trocas) {
    if (trocas.isEmpty()) {
        return false;
    }
    // The empty case has returned by now, so it costs no copy and no count. Each position must be
    // within the list, and each title must carry the id already indexed there, since the id index
    // is not updated.
    std::vector<TituloPtr> &lista = paraMudar();
    for (const auto &[posicao, novo] : trocas) {
        const TituloPtr antigo = std::exchange(lista[static_cast<std::size_t>(posicao)], novo);
        moverIndiceTmdb(posicao, *antigo, *novo);
    }
    return true;
}

void ArmazemTitulos::devolver(const std::vector<TituloPtr> *lista) {
    // Returning a list that is no longer the one on loan leaves the newer loan in force.
    if (emprestados_ == lista) {
        emprestados_ = nullptr;
    }
}

// Keeps three structures in step: the TMDB id to position map, the positions per shared id, and
// the order of shared ids. An unshared id appears only in the first.
void ArmazemTitulos::moverIndiceTmdb(qsizetype posicao, const Titulo &antigo, const Titulo &novo) {
    if (antigo.tmdbId == novo.tmdbId) {
        return;
    }
    // The position leaves its old TMDB id...
    if (antigo.tmdbId) {
        const qint64 id = *antigo.tmdbId;
        auto dup = indices_.duplicados.find(id);
        if (dup == indices_.duplicados.end()) {
            if (indices_.tmdb.value(id, -1) == posicao) {
                indices_.tmdb.remove(id);
            }
        } else {
            // For example, with positions 2 and 4 sharing an id that resolves to 4, removing 4
            // leaves [2]; the id then resolves to 2 and, with one holder left, stops counting as
            // shared. The fallback is read before the erase, which invalidates dup.
            dup->removeAll(posicao);
            if (indices_.tmdb.value(id, -1) == posicao && !dup->isEmpty()) {
                indices_.tmdb.insert(id, dup->constLast());
            }
            if (dup->size() < 2) {
                indices_.duplicados.erase(dup);
                indices_.ordemDuplicados.removeAll(id);
            }
        }
    }
    // ...and joins its new one.
    if (novo.tmdbId) {
        const qint64 id = *novo.tmdbId;
        const qsizetype outra = indices_.tmdb.value(id, -1);
        // If position 2 holds the id and 5 joins, the group starts as [2], becomes [2, 5], and the
        // id then resolves to 5, the latest to join.
        if (outra >= 0 && outra != posicao) {
            auto dup = indices_.duplicados.find(id);
            if (dup == indices_.duplicados.end()) {
                dup = indices_.duplicados.insert(id, {outra});
                indices_.ordemDuplicados.push_back(id);
            }
            if (!dup->contains(posicao)) {
                dup->push_back(posicao);
            }
        }
        indices_.tmdb.insert(id, posicao);
    }
}

void ArmazemTitulos::reindexar(IndicesTitulos indices) {
    // An index of part of the list (or of none) is made again.
    indices_ = indices.total() == titulos_->size() ? std::move(indices) : IndicesTitulos::de(*titulos_);
}

} // namespace zuna
