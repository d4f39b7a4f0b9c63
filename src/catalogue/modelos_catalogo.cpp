/*
 * Answers the row, data and role-name queries of Qt views for titles, channels and episodes. The
 * title and channel models hold a shared list and compare list objects, not contents, to decide on
 * a reset, while the episode model keeps its own list and resets at every call. Data lookups give
 * an empty value for an invalid index, a row out of range or an unknown role.
 */
#include "catalogue/modelos_catalogo.h"

namespace zuna {

bool ModeloTitulos::definirLista(ListaTitulos lista) { return reporLista(lista_, std::move(lista)); }

// Keeps rows, selection and scroll position, unlike a reset. No roles are named in the signal,
// which Qt takes as all roles changed. An empty model stays silent, as there is no first or last
// index to name.
void ModeloTitulos::avisarTitulosMudados() {
    if (rowCount() > 0) {
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
    }
}

// Null when there is no list or the row is outside it, so callers can pass an unchecked row. The
// negative test comes before the conversion to an unsigned index.
TituloPtr ModeloTitulos::tituloEm(int linha) const {
    if (!lista_ || linha < 0 || static_cast<std::size_t>(linha) >= lista_->size()) {
        return nullptr;
    }
    return (*lista_)[static_cast<std::size_t>(linha)];
}

int ModeloTitulos::rowCount(const QModelIndex &pai) const { return linhasDe(pai, lista_); }

QVariant ModeloTitulos::data(const QModelIndex &indice, int papel) const {
    // A null title covers each failure at once: invalid index, no list, row out of range.
    const TituloPtr t = indice.isValid() ? tituloEm(indice.row()) : nullptr;
    if (!t) {
        return {};
    }
    switch (papel) {
    case Qt::DisplayRole:
    case TituloRole: return t->title;
    case IdRole: return t->id;
    case TipoRole: return nomeValor(t->tipo);
    case AnoRole: return t->year;
    case GenerosRole: return t->genres;
    case RatingRole: return t->rating;
    case DuracaoRole: return t->detalhes().duration;
    case PosterRole: return t->poster;
    case BackdropRole: return t->backdrop;
    case SinopseRole: return t->synopsis;
    // An unset category becomes an invalid QVariant, which QML sees as undefined rather than as an
    // empty string.
    case CategoriaRole: return t->category ? QVariant(*t->category) : QVariant();
    case FontesRole: return t->sources;
    default: return {};
    }
}

// These strings are what QML delegates bind to, so renaming one breaks its delegates without a
// compile error. A role added to the enum needs an entry here and a case in data().
QHash<int, QByteArray> ModeloTitulos::roleNames() const {
    return {{IdRole, "id"},           {TituloRole, "titulo"},       {TipoRole, "tipo"},
            {AnoRole, "ano"},         {GenerosRole, "generos"},     {RatingRole, "rating"},
            {DuracaoRole, "duracao"}, {PosterRole, "poster"},       {BackdropRole, "backdrop"},
            {SinopseRole, "sinopse"}, {CategoriaRole, "categoria"}, {FontesRole, "fontes"}};
}

bool ModeloCanais::definirLista(ListaCanais lista) { return reporLista(lista_, std::move(lista)); }

int ModeloCanais::rowCount(const QModelIndex &pai) const { return linhasDe(pai, lista_); }

QVariant ModeloCanais::data(const QModelIndex &indice, int papel) const {
    if (!indice.isValid() || !lista_ || indice.row() < 0 || indice.row() >= rowCount()) {
        return {};
    }
    // The entry is dereferenced directly, so the list must not contain null channels.
    const Canal &c = *(*lista_)[static_cast<std::size_t>(indice.row())];
    switch (papel) {
    case Qt::DisplayRole:
    case NomeRole: return c.name;
    case IdRole: return c.id;
    case CategoriaRole: return c.cat;
    case AgoraRole: return c.now;
    case SeguinteRole: return c.next;
    case ProgressoRole: return c.progress;
    case LogoRole: return c.logo ? QVariant(*c.logo) : QVariant();
    default: return {};
    }
}

QHash<int, QByteArray> ModeloCanais::roleNames() const {
    return {{IdRole, "id"},       {NomeRole, "nome"},         {CategoriaRole, "categoria"},
            {AgoraRole, "agora"}, {SeguinteRole, "seguinte"}, {ProgressoRole, "progresso"},
            {LogoRole, "logo"}};
}

// The swap runs between the begin and end of the reset, so views never read a half-replaced list.
// Nothing is compared first: passing the same seasons again still resets the rows, though the
// count signal stays quiet if the number is equal.
void ModeloEpisodios::definirTemporadas(const TemporadasSerie &temporadas) {
    reporContando([&] { episodios_ = temporadas.todosEpisodios(); });
}

// A flat list has no children, so a valid parent has zero rows.
int ModeloEpisodios::rowCount(const QModelIndex &pai) const {
    return pai.isValid() ? 0 : static_cast<int>(episodios_.size());
}

QVariant ModeloEpisodios::data(const QModelIndex &indice, int papel) const {
    if (!indice.isValid() || indice.row() < 0 || indice.row() >= rowCount()) {
        return {};
    }
    const Episodio &e = episodios_[indice.row()];
    switch (papel) {
    case Qt::DisplayRole:
    case TituloRole: return e.titulo;
    case ChaveRole: return e.chave;
    case TemporadaRole: return e.temporada;
    case NumeroRole: return e.numero;
    case SinopseRole: return e.sinopse;
    case ImagemRole: return e.imagem ? QVariant(*e.imagem) : QVariant();
    case DuracaoMinutosRole: return e.duracao ? QVariant(static_cast<int>(e.duracao->count())) : QVariant();
    default: return {};
    }
}

QHash<int, QByteArray> ModeloEpisodios::roleNames() const {
    return {{ChaveRole, "chave"},
            {TemporadaRole, "temporada"},
            {NumeroRole, "numero"},
            {TituloRole, "titulo"},
            {SinopseRole, "sinopse"},
            {ImagemRole, "imagem"},
            {DuracaoMinutosRole, "duracaoMinutos"}};
}

} // namespace zuna
