#include "catalogue/listagem_fonte.h"

#include "catalogue/nome_lancamento.h"
#include "sources/xtream/conjunto_caracteres.h"
#include "sources/xtream/leitores_painel.h"
#include "sources/xtream/xtream_exception.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <type_traits>

namespace zuna {

namespace {

QHash<QString, QString> nomesCategorias(const QList<CategoriaListagem> &categorias) {
    QHash<QString, QString> nomes;
    nomes.reserve(categorias.size());
    for (const CategoriaListagem &c : categorias) {
        nomes.insert(c.id, c.nome);
    }
    return nomes;
}

// Entries are moved into their groups when the list is given to be consumed
// (a fresh reply's lists), copied otherwise. The groups are found first and
// each group's list made at its final size, so no list grows entry by entry.
template <typename Grupo, typename Lista>
MapaGrupos<Grupo> agrupar(Lista &&entradas, const QList<CategoriaListagem> &categorias) {
    constexpr bool mover = !std::is_lvalue_reference_v<Lista> && !std::is_const_v<Lista>;
    const QHash<QString, QString> nomes = nomesCategorias(categorias);
    MapaGrupos<Grupo> grupos;
    grupos.reservar(entradas.size());
    std::vector<std::size_t> grupoDe;
    grupoDe.reserve(static_cast<std::size_t>(entradas.size()));
    for (const auto &e : std::as_const(entradas)) {
        const NomeLimpo limpo = limparNomeLancamento(e.nome);
        const std::optional<int> ano = limpo.ano ? limpo.ano : e.ano;
        const QString chave = chaveListagem(limpo.nome, ano);
        const Grupo &g = grupos.obterOuCriar(chave, [&] {
            Grupo novo;
            novo.chave = chave;
            novo.titulo = e.titulo ? *e.titulo : limpo.nome;
            novo.ano = ano;
            novo.categoria = nomes.value(e.idCategoria, semCategoria());
            return novo;
        });
        grupoDe.push_back(static_cast<std::size_t>(&g - grupos.grupos().data()));
    }
    std::vector<qsizetype> tamanhos(grupos.tamanho(), 0);
    for (const std::size_t i : grupoDe) {
        ++tamanhos[i];
    }
    std::vector<Grupo> &lista = grupos.grupos();
    for (std::size_t i = 0; i < lista.size(); ++i) {
        lista[i].entradas.reserve(tamanhos[i]);
    }
    std::size_t n = 0;
    for (auto &e : entradas) {
        if constexpr (mover) {
            lista[grupoDe[n++]].entradas.push_back(std::move(e));
        } else {
            lista[grupoDe[n++]].entradas.push_back(e);
        }
    }
    return grupos;
}

template <typename Grupo> qsizetype contarEntradas(const MapaGrupos<Grupo> &m) {
    qsizetype n = 0;
    for (const Grupo &g : m.grupos()) {
        n += g.entradas.size();
    }
    return n;
}

// Results of the worker cross back as values; an error crosses as a pointer and is
// raised again on the awaiting side.
struct ResultadoFundo {
    ListagemFontePtr listagem;
    std::exception_ptr erro;
};

ListagemFontePtr esperarResultado(const ResultadoFundo &r) {
    if (r.erro) {
        std::rethrow_exception(r.erro);
    }
    return r.listagem;
}

} // namespace

MapaGrupos<GrupoFilmes> agruparFilmes(const QList<FilmeListagem> &filmes,
                                      const QList<CategoriaListagem> &categorias) {
    return agrupar<GrupoFilmes>(filmes, categorias);
}

MapaGrupos<GrupoSeries> agruparSeries(const QList<SerieListagem> &series,
                                      const QList<CategoriaListagem> &categorias) {
    return agrupar<GrupoSeries>(series, categorias);
}

ListagemFonte::ListagemFonte(QString idFonte, QList<CanalListagem> canais,
                             QList<CategoriaListagem> categoriasCanais, const QList<FilmeListagem> &filmes,
                             const QList<CategoriaListagem> &categoriasFilmes,
                             const QList<SerieListagem> &series,
                             const QList<CategoriaListagem> &categoriasSeries)
    : idFonte_(std::move(idFonte)), canais_(std::move(canais)),
      categoriasCanais_(std::move(categoriasCanais)), filmes_(agruparFilmes(filmes, categoriasFilmes)),
      series_(agruparSeries(series, categoriasSeries)) {
    totalEntradas_ = canais_.size() + filmes.size() + series.size();
}

ListagemFonte::ListagemFonte(const ListasFonte &l)
    : ListagemFonte(l.idFonte, l.canais, l.categoriasCanais, l.filmes, l.categoriasFilmes, l.series,
                    l.categoriasSeries) {
}

ListagemFonte::ListagemFonte(ListasFonte &&l)
    : idFonte_(std::move(l.idFonte)), canais_(std::move(l.canais)),
      categoriasCanais_(std::move(l.categoriasCanais)) {
    totalEntradas_ = canais_.size() + l.filmes.size() + l.series.size();
    filmes_ = agrupar<GrupoFilmes>(std::move(l.filmes), l.categoriasFilmes);
    series_ = agrupar<GrupoSeries>(std::move(l.series), l.categoriasSeries);
    l = ListasFonte{};
}

ListagemFonte ListagemFonte::dosGrupos(QString idFonte, QList<CanalListagem> canais,
                                       QList<CategoriaListagem> categoriasCanais,
                                       MapaGrupos<GrupoFilmes> filmes, MapaGrupos<GrupoSeries> series) {
    ListagemFonte l;
    l.idFonte_ = std::move(idFonte);
    l.canais_ = std::move(canais);
    l.categoriasCanais_ = std::move(categoriasCanais);
    l.filmes_ = std::move(filmes);
    l.series_ = std::move(series);
    l.totalEntradas_ = l.canais_.size() + contarEntradas(l.filmes_) + contarEntradas(l.series_);
    return l;
}

ListagemFonte converterRespostaListagem(const RespostasListagem &respostas, const QString &idFonte) {
    try {
        return ListagemFonte(converterListasFonte(respostas, idFonte));
    } catch (const ErroDescodificacao &) {
    } catch (const nlohmann::json::exception &) {
    } catch (const ErroFormatoNumero &) {
    }
    throw XtreamException(QStringLiteral("resposta não-JSON (host ou credenciais errados?)"),
                          {.motivo = MotivoFalha::respostaInvalida});
}

namespace {
// Started from plain functions: GCC 12 mishandles lambdas created inside a
// coroutine's co_await expression.
QFuture<ResultadoFundo> iniciarConversao(RespostasListagem respostas, QString idFonte) {
    return QtConcurrent::run([respostas = std::move(respostas), idFonte = std::move(idFonte)]() {
        try {
            return ResultadoFundo{
                std::make_shared<const ListagemFonte>(converterRespostaListagem(respostas, idFonte)),
                nullptr};
        } catch (...) {
            return ResultadoFundo{nullptr, std::current_exception()};
        }
    });
}

QFuture<ResultadoFundo> iniciarConstrucao(ListasFonte listas) {
    return QtConcurrent::run([listas = std::move(listas)]() mutable {
        try {
            return ResultadoFundo{std::make_shared<const ListagemFonte>(std::move(listas)), nullptr};
        } catch (...) {
            return ResultadoFundo{nullptr, std::current_exception()};
        }
    });
}
} // namespace

QCoro::Task<ListagemFontePtr> converterRespostaListagemEmFundo(RespostasListagem respostas, QString idFonte) {
    QFuture<ResultadoFundo> futuro = iniciarConversao(std::move(respostas), std::move(idFonte));
    ResultadoFundo r = co_await futuro;
    co_return esperarResultado(r);
}

QCoro::Task<ListagemFontePtr> construirListagemEmFundo(ListasFonte listas) {
    QFuture<ResultadoFundo> futuro = iniciarConstrucao(std::move(listas));
    ResultadoFundo r = co_await futuro;
    co_return esperarResultado(r);
}

} // namespace zuna
