// Titles built from a listing group and its TMDB record.
#include "catalogue/listagem_fonte.h"
#include "catalogue/titulo.h"

namespace zuna {

namespace {

// What a film and a series take alike from their record.
void aplicarFicha(Titulo &t, const FichaTmdb &f) {
    t.title = f.titulo;
    t.genres = f.generos;
    t.rating = f.avaliacao;
    t.popularity = f.popularidade;
    t.backdrop = f.backdrop;
    t.tmdbId = f.id;
    t.definirDetalhes(detalhesDaFicha(f));
}

} // namespace

TituloPtr Titulo::criarFilmeComFicha(const Titulo &existente, const GrupoFilmes &grupo,
                                     const ClientesPorFonte &clientes, const FichaTmdb &ficha) {
    const TituloPtr base = deGrupoFilmes(grupo, clientes, existente.addedAt);
    if (!base) {
        return nullptr;
    }
    auto t = std::make_shared<Titulo>(*base);
    aplicarFicha(*t, ficha);
    t->id = existente.id;
    t->addedAt = existente.addedAt;
    t->year = ficha.ano.value_or(grupo.ano.value_or(0));
    // An empty TMDB synopsis replaces the panel's too: the panel's text is
    // often another work's when the names collided.
    t->synopsis = ficha.sinopse;
    t->poster = ficha.poster.isEmpty() ? existente.poster : ficha.poster;
    return t;
}

TituloPtr Titulo::criarSerieComFicha(const Titulo &existente, const GrupoSeries &grupo,
                                     const FichaTmdb &ficha) {
    auto t = std::make_shared<Titulo>();
    aplicarFicha(*t, ficha);
    t->id = existente.id;
    t->tipo = TipoTitulo::serie;
    t->year = ficha.ano.value_or(grupo.ano.value_or(0));
    t->synopsis = ficha.sinopse.isEmpty() ? existente.synopsis : ficha.sinopse;
    t->poster = ficha.poster.isEmpty() ? existente.poster : ficha.poster;
    t->sources = static_cast<int>(grupo.entradas.size());
    t->addedAt = existente.addedAt;
    t->category = grupo.categoria;
    t->series_ = existente.series_;
    t->chaveDedupe = grupo.chave;
    return t;
}

} // namespace zuna
