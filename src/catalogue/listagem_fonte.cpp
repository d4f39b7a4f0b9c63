#include "catalogue/listagem_fonte.h"

#include "catalogue/nome_lancamento.h"
#include "sources/xtream/conjunto_caracteres.h"
#include "sources/trabalhador.h"
#include "sources/xtream/leitores_painel.h"
#include "sources/xtream/xtream_exception.h"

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
    // Room for one group per entry was kept while the groups were found; the
    // listing keeps its groups as long as it lives, so the room left over goes
    // now, while the groups are still empty and cheap to move.
    grupos.ajustarAoTamanho();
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

QCoro::Task<ListagemFontePtr> converterRespostaListagemEmFundo(RespostasListagem respostas, QString idFonte) {
    auto conversao = emTrabalhador([respostas = std::move(respostas), idFonte = std::move(idFonte)] {
        return std::make_shared<const ListagemFonte>(converterRespostaListagem(respostas, idFonte));
    });
    co_return co_await conversao;
}

QCoro::Task<ListagemFontePtr> construirListagemEmFundo(ListasFonte listas) {
    auto construcao = emTrabalhador([listas = std::move(listas)]() mutable {
        return std::make_shared<const ListagemFonte>(std::move(listas));
    });
    co_return co_await construcao;
}

} // namespace zuna
