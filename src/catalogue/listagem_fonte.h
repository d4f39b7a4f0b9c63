// Everything one source offers, in the catalogue's form: its live streams and
// categories as listed, and its films and series gathered into one group per
// work, keyed by clean name and year.
#pragma once

#include "catalogue/entradas_grupo.h"
#include "sources/xtream/leitores_painel.h"
#include "sources/xtream/registos_listagem.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace zuna {

// Category name of an entry whose category the source does not list.
inline const QString &semCategoria() {
    static const QString s = QStringLiteral("Sem categoria");
    return s;
}

struct GrupoFilmes {
    QString chave;
    QString titulo;
    std::optional<int> ano;
    QString categoria;
    EntradasGrupo<FilmeListagem> entradas;
};

struct GrupoSeries {
    QString chave;
    QString titulo;
    std::optional<int> ano;
    QString categoria;
    EntradasGrupo<SerieListagem> entradas;
};

// Groups by key, iterated in the order their keys first appeared.
template <typename Grupo> class MapaGrupos {
public:
    const std::vector<Grupo> &grupos() const { return grupos_; }
    std::vector<Grupo> &grupos() { return grupos_; }
    std::size_t tamanho() const { return grupos_.size(); }
    bool vazio() const { return grupos_.empty(); }

    const Grupo *procurar(const QString &chave) const {
        const auto it = indice_.constFind(chave);
        return it == indice_.constEnd() ? nullptr : &grupos_[*it];
    }
    Grupo *procurar(const QString &chave) {
        const auto it = indice_.constFind(chave);
        return it == indice_.constEnd() ? nullptr : &grupos_[*it];
    }
    // Appends a group under a key not yet present.
    Grupo &inserir(Grupo grupo) {
        const qsizetype antes = indice_.size();
        indice_.insert(grupo.chave, grupos_.size());
        repetidas_ = repetidas_ || indice_.size() == antes;
        grupos_.push_back(std::move(grupo));
        return grupos_.back();
    }
    // The group of `chave`, made by `criar()` when there is none yet; one lookup.
    template <typename Criar> Grupo &obterOuCriar(const QString &chave, Criar criar) {
        std::size_t &posicao = indice_[chave];
        if (posicao == 0 && (grupos_.empty() || grupos_.front().chave != chave)) {
            posicao = grupos_.size();
            grupos_.push_back(criar());
        }
        return grupos_[posicao];
    }
    void reservar(qsizetype n) {
        indice_.reserve(n);
        grupos_.reserve(static_cast<std::size_t>(n));
    }
    // Gives back the room reserved beyond the groups there are.
    void ajustarAoTamanho() { grupos_.shrink_to_fit(); }
    // Whether each key is one group's (a key given to `inserir` twice is not).
    bool chavesUnicas() const { return !repetidas_; }

private:
    std::vector<Grupo> grupos_;
    QHash<QString, std::size_t> indice_;
    bool repetidas_ = false;
};

class ListagemFonte;
using ListagemFontePtr = std::shared_ptr<const ListagemFonte>;

class ListagemFonte {
public:
    ListagemFonte() = default;
    // Live lists kept as given; films and series grouped, their categories used
    // only to name the groups.
    ListagemFonte(QString idFonte, QList<CanalListagem> canais = {},
                  QList<CategoriaListagem> categoriasCanais = {}, const QList<FilmeListagem> &filmes = {},
                  const QList<CategoriaListagem> &categoriasFilmes = {},
                  const QList<SerieListagem> &series = {},
                  const QList<CategoriaListagem> &categoriasSeries = {});
    // The six tagged lists of a source; the second takes their entries over.
    explicit ListagemFonte(const ListasFonte &listas);
    explicit ListagemFonte(ListasFonte &&listas);
    // From groups that already exist (the listing cache).
    static ListagemFonte dosGrupos(QString idFonte, QList<CanalListagem> canais,
                                   QList<CategoriaListagem> categoriasCanais, MapaGrupos<GrupoFilmes> filmes,
                                   MapaGrupos<GrupoSeries> series);

    const QString &idFonte() const { return idFonte_; }
    const QList<CanalListagem> &canais() const { return canais_; }
    const QList<CategoriaListagem> &categoriasCanais() const { return categoriasCanais_; }
    const MapaGrupos<GrupoFilmes> &gruposFilmes() const { return filmes_; }
    const MapaGrupos<GrupoSeries> &gruposSeries() const { return series_; }
    // Live streams + film entries + series entries.
    qsizetype totalEntradas() const { return totalEntradas_; }
    // Entries of the panel's replies left out because they could not be read
    // (known only for a listing read from the panel in this process).
    qsizetype entradasIgnoradas() const { return entradasIgnoradas_; }
    // The sums of the panel's replies this listing was read from; empty when
    // not read from a panel in this process.
    const QString &somaRespostas() const { return somaRespostas_; }

private:
    QString idFonte_;
    QList<CanalListagem> canais_;
    QList<CategoriaListagem> categoriasCanais_;
    MapaGrupos<GrupoFilmes> filmes_;
    MapaGrupos<GrupoSeries> series_;
    qsizetype totalEntradas_ = 0;
    qsizetype entradasIgnoradas_ = 0;
    QString somaRespostas_;
};

MapaGrupos<GrupoFilmes> agruparFilmes(const QList<FilmeListagem> &filmes,
                                      const QList<CategoriaListagem> &categorias);
MapaGrupos<GrupoSeries> agruparSeries(const QList<SerieListagem> &series,
                                      const QList<CategoriaListagem> &categorias);

// The six raw replies of a panel (live streams, live categories, films, film
// categories, series, series categories) decoded, read, tagged and grouped. A
// body that is not JSON fails the whole listing with the panel's invalid-reply
// error; an entry that cannot be read is left out and counted.
ListagemFonte converterRespostaListagem(const RespostasListagem &respostas, const QString &idFonte);

// The same, on a short-lived worker thread: the replies go in, the finished
// listing comes back.
QCoro::Task<ListagemFontePtr> converterRespostaListagemEmFundo(RespostasListagem respostas, QString idFonte);
// A listing from six lists already read and tagged, built on a worker thread.
QCoro::Task<ListagemFontePtr> construirListagemEmFundo(ListasFonte listas);

} // namespace zuna
