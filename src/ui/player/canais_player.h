// What the player needs to move between live channels, free of any view: the
// zapping order, the next source variant to try after a failure, and the
// hour texts of the guide sheet.
#pragma once

#include "catalogue/canal.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zuna {

// The channels grouped by category: the groups in the order each category
// first appears, each keeping its channels' order (categories compared as exact texts).
Q_DECL_EXPORT std::vector<CanalPtr> ordemZapping(const std::vector<CanalPtr> &canais);

// The visible channel list sorted into categories for the channel picker:
// categories in the order of their first channel, per source when two or more
// sources show. Made once per list and set of sources (on a worker: a list of
// tens of thousands takes a while) and kept while both stay the same; the
// entries themselves are read from the channels when a category is shown.
struct CategoriasCanais {
    struct Categoria {
        QString titulo;
        // Positions in `lista`, in list order.
        std::shared_ptr<const std::vector<int>> posicoes;
    };
    // What it was made from: the list, and the visible sources (id, name).
    ListaCanais lista;
    QList<std::pair<QString, QString>> fontes;
    // One list of categories per source of `fontes` with two or more, else a single one.
    QList<QList<Categoria>> porFonte;
    // Each channel's position in `lista` (the last one when an id repeats).
    QHash<QString, int> posicaoPorId;
    // The category of each position, counted over `porFonte` in order; -1 when its source is not shown.
    std::vector<int> categoriaDaPosicao;

    bool porFonteSeparada() const { return fontes.size() >= 2; }
    bool feitaDe(const ListaCanais &l, const QList<std::pair<QString, QString>> &f) const {
        return lista == l && fontes == f;
    }
    // The category (as counted above) of channel `id`; -1 when it has none.
    int categoriaDe(const QString &id) const;
};
Q_DECL_EXPORT std::shared_ptr<const CategoriasCanais> categoriasCanais(ListaCanais lista,
                                                                       QList<std::pair<QString, QString>> fontes);

// The first variant, in the channel's order, whose address was not tried yet.
Q_DECL_EXPORT std::optional<VarianteCanal> primeiraVarianteNaoTentada(const QList<VarianteCanal> &variantes,
                                                                       const QSet<QString> &tentadas);

// "HH:mm" of the local time, on the 24-hour clock whatever the locale.
Q_DECL_EXPORT QString formatarHoraMinuto(const QDateTime &momento);
// "" without a start, the start alone without a stop, else "start – stop".
Q_DECL_EXPORT QString formatarIntervaloHoras(const std::optional<QDateTime> &inicio,
                                             const std::optional<QDateTime> &fim);

} // namespace zuna
