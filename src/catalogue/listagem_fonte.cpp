#include "catalogue/listagem_fonte.h"

#include "catalogue/textos_comuns.h"
#include "sources/nome_lancamento.h"
#include "core/partes_paralelas.h"
#include "net/trabalhador.h"
#include "net/conjunto_caracteres.h"
#include "sources/xtream/leitores_painel.h"
#include "sources/xtream/xtream_exception.h"

#include <nlohmann/json.hpp>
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

// What grouping needs of one entry: worked out from that entry alone, so the
// entries of a large listing are cut into parts read side by side.
struct ChaveEntrada {
    QString chave;
    QString nome;
    std::optional<int> ano;
};

// A part of a few thousand entries at least: smaller listings stay on one thread.
constexpr std::size_t kEntradasPorParte = 4096;

// Entries are moved into their groups when the list is given to be consumed
// (a fresh reply's lists), copied otherwise. The names are cleaned in parts on
// the worker pool; the groups are then found in entry order on this thread, so
// they come out as when one thread did it all, and each group's list is made at
// its final size (the groups again in parts), so no list grows entry by entry.
// With `textos`, the texts sources repeat alike (the entries', when they are
// consumed, and the groups' keys and names) take the pool's storage in the same
// pass.
template <typename Grupo, typename Lista>
MapaGrupos<Grupo> agrupar(Lista &&entradas, const QList<CategoriaListagem> &categorias,
                          TextosComuns *textos = nullptr) {
    constexpr bool mover = !std::is_lvalue_reference_v<Lista> && !std::is_const_v<Lista>;
    const QHash<QString, QString> nomes = nomesCategorias(categorias);
    const auto n = static_cast<std::size_t>(entradas.size());
    // Taken here, once: a shared list given to be consumed detaches on this
    // thread, before any part reads it.
    auto *const dados = [&] {
        if constexpr (mover) {
            return entradas.data();
        } else {
            return entradas.constData();
        }
    }();

    const std::size_t partes = partesPara(n, kEntradasPorParte);
    std::vector<std::vector<ChaveEntrada>> chaves(partes);
    emPartes(n, partes, [&](std::size_t parte, std::size_t inicio, std::size_t fim) {
        std::vector<ChaveEntrada> &minhas = chaves[parte];
        minhas.reserve(fim - inicio);
        LoteTextos lote;
        for (std::size_t i = inicio; i < fim; ++i) {
            if constexpr (mover) {
                if (textos) {
                    juntarTextos(dados[i], lote);
                }
            }
            NomeLimpo limpo = limparNomeLancamento(dados[i].nome);
            ChaveEntrada c;
            c.ano = limpo.ano ? limpo.ano : dados[i].ano;
            c.chave = chaveListagem(limpo.nome, c.ano);
            c.nome = std::move(limpo.nome);
            minhas.push_back(std::move(c));
        }
        if (textos) {
            // The part's keys and names stay where they are now: the room was reserved.
            for (std::size_t k = 0; k < minhas.size(); ++k) {
                lote.juntar(minhas[k].chave);
                // The clean name is kept only as the title of a group whose entry has none.
                if (!dados[inicio + k].titulo) {
                    lote.juntar(minhas[k].nome);
                }
            }
            textos->partilhar(lote);
        }
    });

    MapaGrupos<Grupo> grupos;
    grupos.reservar(entradas.size());
    std::vector<std::size_t> grupoDe;
    grupoDe.reserve(n);
    std::size_t i = 0;
    for (std::vector<ChaveEntrada> &parte : chaves) {
        for (ChaveEntrada &c : parte) {
            const auto &e = dados[i++];
            const Grupo &g = grupos.obterOuCriar(c.chave, [&] {
                Grupo novo;
                novo.chave = c.chave;
                novo.titulo = e.titulo ? *e.titulo : c.nome;
                novo.ano = c.ano;
                novo.categoria = nomes.value(e.idCategoria, semCategoria());
                return novo;
            });
            grupoDe.push_back(static_cast<std::size_t>(&g - grupos.grupos().data()));
        }
        // A fresh vector, not `{}`, which would keep the part's room.
        parte = std::vector<ChaveEntrada>();
    }
    // Room for one group per entry was kept while the groups were found; the
    // listing keeps its groups as long as it lives, so the room left over goes
    // now, while the groups are still empty and cheap to move.
    grupos.ajustarAoTamanho();

    // Each group's entries in entry order: where a group's run starts in
    // `ordem`, and the entries' positions there.
    std::vector<Grupo> &lista = grupos.grupos();
    std::vector<std::size_t> inicioGrupo(lista.size() + 1, 0);
    for (const std::size_t g : grupoDe) {
        ++inicioGrupo[g + 1];
    }
    for (std::size_t g = 0; g < lista.size(); ++g) {
        inicioGrupo[g + 1] += inicioGrupo[g];
    }
    std::vector<std::size_t> ordem(n);
    {
        std::vector<std::size_t> proxima(inicioGrupo.begin(), inicioGrupo.end() - 1);
        for (std::size_t e = 0; e < n; ++e) {
            ordem[proxima[grupoDe[e]]++] = e;
        }
    }
    grupoDe = std::vector<std::size_t>();
    emPartes(lista.size(), partesPara(lista.size(), kEntradasPorParte),
             [&](std::size_t, std::size_t primeiro, std::size_t fim) {
                 for (std::size_t g = primeiro; g < fim; ++g) {
                     lista[g].entradas.reserve(qsizetype(inicioGrupo[g + 1] - inicioGrupo[g]));
                     for (std::size_t k = inicioGrupo[g]; k < inicioGrupo[g + 1]; ++k) {
                         if constexpr (mover) {
                             lista[g].entradas.push_back(std::move(dados[ordem[k]]));
                         } else {
                             lista[g].entradas.push_back(dados[ordem[k]]);
                         }
                     }
                 }
             });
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
    entradasIgnoradas_ = l.entradasIgnoradas;
    somaRespostas_ = l.somaRespostas;
}

ListagemFonte::ListagemFonte(ListasFonte &&l, TextosComuns *textos)
    : idFonte_(std::move(l.idFonte)), canais_(std::move(l.canais)),
      categoriasCanais_(std::move(l.categoriasCanais)) {
    totalEntradas_ = canais_.size() + l.filmes.size() + l.series.size();
    entradasIgnoradas_ = l.entradasIgnoradas;
    somaRespostas_ = std::move(l.somaRespostas);
    // Films and series never meet: their groups are made side by side.
    emPartes(2, 2, [&](std::size_t parte, std::size_t, std::size_t) {
        if (parte == 0) {
            filmes_ = agrupar<GrupoFilmes>(std::move(l.filmes), l.categoriasFilmes, textos);
        } else {
            series_ = agrupar<GrupoSeries>(std::move(l.series), l.categoriasSeries, textos);
        }
    });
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

QCoro::Task<ListagemFontePtr> construirListagemEmFundo(ListasFonte listas,
                                                       std::shared_ptr<TextosComuns> textos) {
    auto construcao = emTrabalhador([listas = std::move(listas), textos = std::move(textos)]() mutable {
        return std::make_shared<const ListagemFonte>(std::move(listas), textos.get());
    });
    co_return co_await construcao;
}

} // namespace zuna
