/*
 * Provides two nested list models for the home screen: one holds the titles of a row, the other
 * holds the rows, each owning a title model. New content enters through definir(), which compares
 * it with the current rows and changes only what differs, so that views can keep their delegates.
 * A title model replaces everything by reset unless it was switched to row-by-row mode, which the
 * home rows do for their inner models. Rows are matched by title id and by section id
 * respectively.
 */
#include "ui/browse/modelos_home.h"

#include "ui/kit/linha_a_linha.h"

#include <QHash>
#include <algorithm>

namespace zuna {

int ModeloTitulosLinha::rowCount(const QModelIndex &pai) const {
    // A flat list: a valid parent is a row, and rows have no children.
    return pai.isValid() ? 0 : static_cast<int>(linhas_.size());
}

QVariant ModeloTitulosLinha::data(const QModelIndex &indice, int papel) const {
    // Rejects an index that is invalid, out of range, has a parent or belongs to another model,
    // which the unchecked access to linhas_ below relies on.
    if (!checkIndex(indice, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Linha &l = linhas_[static_cast<size_t>(indice.row())];
    const Titulo &t = *l.titulo;
    switch (papel) {
    case IdTitulo:
        return t.id;
    case Qt::DisplayRole:
    case Nome:
        return t.title;
    case Poster:
        return t.poster;
    case Backdrop:
        return t.backdrop;
    case Ano:
        return t.year;
    case Tipo:
        return t.tipo == TipoTitulo::serie ? QStringLiteral("serie") : QStringLiteral("filme");
    case Classificacao:
        return t.rating;
    case Sinopse:
        return t.synopsis;
    case Registo:
        return QVariant::fromValue(l.titulo);
    case IdColecao:
        // A title outside any collection gives an invalid QVariant, so it cannot be mistaken for
        // one with a real id.
        return t.detalhes().collection ? QVariant(t.detalhes().collection->id) : QVariant();
    case Motivo:
        return l.motivo;
    default:
        return {};
    }
}

QHash<int, QByteArray> ModeloTitulosLinha::roleNames() const {
    return {{IdTitulo, "idTitulo"}, {Nome, "nome"},       {Poster, "poster"},   {Backdrop, "backdrop"},
            {Ano, "ano"},           {Tipo, "tipo"},       {Classificacao, "classificacao"},
            {Sinopse, "sinopse"},   {Registo, "registo"}, {IdColecao, "idColecao"}, {Motivo, "motivo"}};
}

std::vector<TituloPtr> ModeloTitulosLinha::titulos() const {
    std::vector<TituloPtr> r;
    r.reserve(linhas_.size());
    for (const Linha &l : linhas_) {
        r.push_back(l.titulo);
    }
    return r;
}

// Any position outside the list, including -1, gives a null title instead of an access out of
// bounds.
TituloPtr ModeloTitulosLinha::tituloEm(int linha) const {
    return linha >= 0 && linha < contagem() ? linhas_[static_cast<size_t>(linha)].titulo : nullptr;
}

QString ModeloTitulosLinha::idEm(int linha) const {
    return linha >= 0 && linha < contagem() ? linhas_[static_cast<size_t>(linha)].titulo->id : QString();
}

// Reasons are matched to titles by position. Three titles with one reason give the second and
// third an empty reason, and surplus reasons are cut off.
void ModeloTitulosLinha::definir(std::vector<TituloPtr> titulos, std::vector<QString> motivos) {
    motivos.resize(titulos.size());
    std::vector<Linha> novas;
    novas.reserve(titulos.size());
    for (size_t i = 0; i < titulos.size(); ++i) {
        novas.push_back({std::move(titulos[i]), std::move(motivos[i])});
    }
    // Has to be worked out before novas is moved from or applied. Both the size and the order
    // count: the ids a, b against b, a are not the same.
    const bool mesmosIds =
        novas.size() == linhas_.size() &&
        std::equal(novas.begin(), novas.end(), linhas_.begin(),
                   [](const Linha &a, const Linha &b) { return a.titulo->id == b.titulo->id; });
    bool mudou = !mesmosIds;
    contarDepois([&] {
        if (!mesmosIds && !linhaALinha_) {
            beginResetModel();
            linhas_ = std::move(novas);
            endResetModel();
            // Leaves only the lambda; listaMudou is still emitted below, since mudou is already
            // true when the ids differ.
            return;
        }
        // Row by row (the same ids in the same order leave nothing to move):
        // the card of a title that stays keeps its delegate, wherever it moves,
        // and the rows whose title object or reason changed are told.
        LinhaALinha::aplicar(
            *this, linhas_, novas, [](const Linha &l) -> const QString & { return l.titulo->id; },
            [](const Linha &l) { return l; },
            [&](Linha &l, const Linha &nova, int i) {
                // Compares title pointers, not contents: a new object with the same id counts as a
                // change and refreshes its card.
                if (l.titulo != nova.titulo || l.motivo != nova.motivo) {
                    l = nova;
                    Q_EMIT dataChanged(index(i), index(i));
                    mudou = true;
                }
            });
    });
    // Sent once per call, after the rows are in place, and not at all when ids, objects and
    // reasons are unchanged.
    if (mudou) {
        Q_EMIT listaMudou();
    }
}

int ModeloLinhasHome::rowCount(const QModelIndex &pai) const {
    return pai.isValid() ? 0 : static_cast<int>(linhas_.size());
}

QVariant ModeloLinhasHome::data(const QModelIndex &indice, int papel) const {
    if (!checkIndex(indice, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Linha &l = linhas_[static_cast<size_t>(indice.row())];
    switch (papel) {
    case Seccao:
        return l.seccao;
    case Qt::DisplayRole:
    case ChaveTitulo: {
        const SeccaoHome *s = seccaoHomePorId(l.seccao);
        // A section id without a home section gives an empty key.
        return s ? s->chaveTitulo : QString();
    }
    case Titulos:
        return QVariant::fromValue<QObject *>(l.modelo);
    case ComRemover:
        return l.seccao == u"continuar";
    default:
        return {};
    }
}

QHash<int, QByteArray> ModeloLinhasHome::roleNames() const {
    return {{Seccao, "seccao"}, {ChaveTitulo, "chaveTitulo"}, {Titulos, "titulos"}, {ComRemover, "comRemover"}};
}

QStringList ModeloLinhasHome::seccoes() const {
    QStringList r;
    for (const Linha &l : linhas_) {
        r << l.seccao;
    }
    return r;
}

// Returns null when the section has no row at present. The model stays owned by this object and is
// deleted once its row leaves.
ModeloTitulosLinha *ModeloLinhasHome::modeloDe(const QString &seccao) const {
    for (const Linha &l : linhas_) {
        if (l.seccao == seccao) {
            return l.modelo;
        }
    }
    return nullptr;
}

void ModeloLinhasHome::definir(const std::vector<LinhaHome> &linhas) {
    // Row by row, never a reset: the row of a section that stays keeps its
    // model object, and so its delegate and its cards, wherever it moves.
    contarDepois([&] {
        const std::vector<Linha> saidas = LinhaALinha::aplicar(
            *this, linhas_, linhas, [](const auto &l) -> const QString & { return l.seccao; },
            [this](const LinhaHome &l) {
                // Filled before it goes in: the new row is drawn with its cards.
                auto *m = new ModeloTitulosLinha(this);
                // Switched on before the first fill, so from then on updates to this row move
                // cards instead of resetting them.
                m->definirLinhaALinha(true);
                m->definir(l.titulos);
                return Linha{l.seccao, m};
            },
            [](Linha &l, const LinhaHome &nova, int) { l.modelo->definir(nova.titulos); });
        for (const Linha &l : saidas) {
            // The models of removed rows are deleted from the event loop, not here, so a delegate
            // that is still being torn down does not lose its model in the middle of the change.
            l.modelo->deleteLater();
        }
    });
}

} // namespace zuna
