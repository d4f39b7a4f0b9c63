// Small title records for the home and browsing tests.
#pragma once

#include "catalogue/titulo.h"

#include <QDateTime>
#include <memory>
#include <optional>
#include <vector>

namespace zuna::teste {

// The input of criarTitulo(): a test sets only the fields it is about, and the rest describe a
// 2020 film without release date, TMDB id or collection.
struct NovoTitulo {
    QString id;
    TipoTitulo tipo = TipoTitulo::filme;
    double rating = 0;
    double popularity = 0;
    QDateTime addedAt;
    std::optional<QString> releaseDate;
    std::optional<qint64> tmdbId;
    std::optional<qint64> colecao;
    QStringList rotulos;
    int year = 2020;
    QString cert;
    QStringList genres;
    QStringList cast;
};

// The visible texts are derived from the ids: id "a" is titled "Título a", and collection 5 is
// named "Saga 5". Release date, certificate, cast and collection go into the separate details
// record.
inline TituloPtr criarTitulo(const NovoTitulo &n) {
    auto t = std::make_shared<Titulo>();
    t->id = n.id;
    t->title = QStringLiteral("Título ") + n.id;
    t->tipo = n.tipo;
    t->rating = n.rating;
    t->popularity = n.popularity;
    t->addedAt = n.addedAt;
    t->tmdbId = n.tmdbId;
    t->fontesRotulos = n.rotulos;
    t->year = n.year;
    t->genres = n.genres;
    DetalhesTitulo d;
    d.releaseDate = n.releaseDate;
    d.cert = n.cert;
    d.cast = n.cast;
    if (n.colecao) {
        d.collection = ColecaoTitulo{*n.colecao, QStringLiteral("Saga %1").arg(*n.colecao)};
    }
    t->definirDetalhes(std::move(d));
    return t;
}

// A copy of `base` with its details as `mudar` (called on them) leaves them.
template<typename F>
std::shared_ptr<Titulo> comDetalhes(const TituloPtr &base, F mudar) {
    auto t = std::make_shared<Titulo>(*base);
    // `mudar` works on a copy of the details, so `base` keeps its own.
    DetalhesTitulo d = t->detalhes();
    mudar(d);
    t->definirDetalhes(std::move(d));
    return t;
}

inline ListaTitulos lista(std::vector<TituloPtr> titulos) {
    return std::make_shared<const std::vector<TituloPtr>>(std::move(titulos));
}

// Keeps order and duplicates, so comparing the result also checks the sorting.
inline QStringList ids(const std::vector<TituloPtr> &titulos) {
    QStringList r;
    for (const TituloPtr &t : titulos) {
        r << t->id;
    }
    return r;
}

} // namespace zuna::teste
