#include "catalogue/indices_titulos.h"

#include "core/partes_paralelas.h"

namespace zuna {

IndicesTitulos IndicesTitulos::de(const std::vector<TituloPtr> &titulos) {
    IndicesTitulos r;
    // The two tables share nothing: each is one walk over the list. A small
    // list is not worth a second thread.
    constexpr std::size_t kMinimoParaDois = 4096;
    emPartes(2, titulos.size() < kMinimoParaDois ? 1 : 2, [&](std::size_t, std::size_t inicio, std::size_t fim) {
        if (inicio == 0) {
            r.juntarIds(titulos, 0);
        }
        if (fim == 2) {
            r.juntarTmdb(titulos, 0);
        }
    });
    r.total_ = titulos.size();
    return r;
}

void IndicesTitulos::juntar(const std::vector<TituloPtr> &titulos) {
    if (titulos.size() <= total_) {
        return;
    }
    juntarIds(titulos, total_);
    juntarTmdb(titulos, total_);
    total_ = titulos.size();
}

void IndicesTitulos::juntarIds(const std::vector<TituloPtr> &titulos, std::size_t desde) {
    if (desde == 0) {
        ids.reserve(static_cast<qsizetype>(titulos.size()));
    }
    for (std::size_t i = desde; i < titulos.size(); ++i) {
        ids.insert(titulos[i]->id, static_cast<qsizetype>(i));
    }
}

void IndicesTitulos::juntarTmdb(const std::vector<TituloPtr> &titulos, std::size_t desde) {
    for (std::size_t i = desde; i < titulos.size(); ++i) {
        const Titulo &t = *titulos[i];
        if (!t.tmdbId) {
            continue;
        }
        const qint64 id = *t.tmdbId;
        const auto p = static_cast<qsizetype>(i);
        const auto antes = tmdb.find(id);
        if (antes == tmdb.end()) {
            tmdb.insert(id, p);
            continue;
        }
        // Until an id is shared, its one position is the one the index holds.
        auto dup = duplicados.find(id);
        if (dup != duplicados.end()) {
            dup->push_back(p);
        } else {
            duplicados.insert(id, {*antes, p});
            ordemDuplicados.push_back(id);
        }
        *antes = p;
    }
}

} // namespace zuna
