// The indexes of one title list: its titles by id and by TMDB id, and the TMDB
// ids several titles share. Made where the list is made (on the workers that
// group or read it) and handed to the store with it, so that installing a
// large catalogue does not build them on the interface thread.
#pragma once

#include "catalogue/titulo.h"

#include <QHash>
#include <QList>
#include <QString>
#include <cstddef>
#include <vector>

namespace zuna {

class IndicesTitulos {
public:
    // Both indexes of `titulos`, the two made side by side on the worker pool.
    static IndicesTitulos de(const std::vector<TituloPtr> &titulos);

    // Takes in the titles appended to `titulos` since the last call, so a list
    // read a part at a time is indexed as it grows.
    void juntar(const std::vector<TituloPtr> &titulos);
    // Room for the ids of about `titulos` titles, so that a list indexed as it
    // grows does not stop to grow the table several times.
    void reservar(std::size_t titulos) { ids.reserve(static_cast<qsizetype>(titulos)); }
    // How many titles of its list are indexed: an index serves only the list it
    // was made from, whole.
    std::size_t total() const { return total_; }

    // Position by title id.
    QHash<QString, qsizetype> ids;
    // Position by TMDB id (the last title holding it).
    QHash<qint64, qsizetype> tmdb;
    // The positions of each TMDB id held by more than one title.
    QHash<qint64, QList<qsizetype>> duplicados;
    // Those ids in the order they came to be shared.
    QList<qint64> ordemDuplicados;

private:
    void juntarIds(const std::vector<TituloPtr> &titulos, std::size_t desde);
    void juntarTmdb(const std::vector<TituloPtr> &titulos, std::size_t desde);

    std::size_t total_ = 0;
};

} // namespace zuna
