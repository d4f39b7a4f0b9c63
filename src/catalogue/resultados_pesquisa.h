// What a search query finds in the search index: matching films and series,
// people (actors and directors), further titles of those people and the titles
// of a matching genre, each cut to the first 40.
#pragma once

#include "catalogue/indice_pesquisa.h"
#include "net/info_pessoa.h"

#include <QList>
#include <functional>
#include <optional>
#include <vector>

namespace zuna {

inline constexpr qsizetype kMaximoGrupoPesquisa = 40;

using PessoaResultado = std::pair<QString, InfoPessoa>;

struct ResultadosPesquisa {
    bool aPreparar = false;
    std::vector<TituloPtr> filmes;
    qsizetype totalFilmes = 0;
    std::vector<TituloPtr> series;
    qsizetype totalSeries = 0;
    QList<PessoaResultado> atores;
    QList<PessoaResultado> realizadores;
    // None: nobody found; empty: several.
    std::optional<QString> nomePessoaUnica;
    std::vector<TituloPtr> destasPessoas;
    std::vector<TituloPtr> genero;
    std::optional<QString> nomeGenero;
    qsizetype totalGenero = 0;

    bool vazio() const {
        return filmes.empty() && series.empty() && atores.isEmpty() && realizadores.isEmpty() &&
               destasPessoas.empty() && genero.empty();
    }
};

// The last person TMDB found for a query. Its titles may come from the whole
// catalogue: the results keep only those in the index.
struct PessoaProcurada {
    QString chave;
    QString consulta; // the trimmed query it answered
    InfoPessoa pessoa;
    QList<TituloPtr> titulos;
};

// The catalogue's current title for an indexed one (the indexed one when it gives none).
using ResolverTitulo = std::function<TituloPtr(const TituloPtr &)>;

// Matches every word of the query (accents, case and word order ignored, a word
// may sit inside a longer one). Titles are ranked by rating, highest first.
ResultadosPesquisa calcularResultadosPesquisa(const IndicePesquisa &indice, const QString &consulta,
                                              const std::optional<PessoaProcurada> &procurada,
                                              const ResolverTitulo &resolver = {});

} // namespace zuna
