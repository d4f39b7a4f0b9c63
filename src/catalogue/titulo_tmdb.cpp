// Titles built from a listing group and its TMDB record.
#include "catalogue/listagem_fonte.h"
#include "catalogue/titulo.h"

namespace zuna {

namespace {

// What a film and a series take alike from their record.
void aplicarFicha(Titulo &t, const FichaTmdb &f) {
    t.title = f.titulo;
    t.originalTitle = f.tituloOriginal;
    t.genres = f.generos;
    t.rating = f.avaliacao;
    t.popularity = f.popularidade;
    t.duration = f.duracao;
    t.cert = f.classificacao;
    t.backdrop = f.backdrop;
    t.logo = f.logo;
    t.cast = f.chavesPessoas();
    t.realizadores = f.chavesRealizadores();
    t.atores = f.chavesElenco();
    t.tmdbId = f.id;
    t.releaseDate = f.data;
    t.collection = f.colecao;
    t.trailer = f.trailer;
    t.country = f.pais;
    t.providers = f.plataformas;
    t.recomendadosTmdbIds = f.recomendados;
    t.semelhantesTmdbIds = f.semelhantes;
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
    t->seriesFontes = existente.seriesFontes;
    t->seriesIds = existente.seriesIds;
    t->seriesRotulos = existente.seriesRotulos;
    t->chaveDedupe = grupo.chave;
    return t;
}

} // namespace zuna
