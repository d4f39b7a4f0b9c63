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
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>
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
//
// The index holds no key of its own: a slot holds a group's position + 1 (0 is
// free), found from the key's hash by linear probing and told apart by the
// group's own key. A listing keeps its groups for as long as it lives, and a
// text-keyed hash would hold a second handle to every key besides its node.
template <typename Grupo> class MapaGrupos {
public:
    const std::vector<Grupo> &grupos() const { return grupos_; }
    std::vector<Grupo> &grupos() { return grupos_; }
    std::size_t tamanho() const { return grupos_.size(); }
    bool vazio() const { return grupos_.empty(); }

    const Grupo *procurar(const QString &chave) const {
        if (lugares_.empty()) {
            return nullptr;
        }
        const quint32 p = lugares_[lugarDe(chave)];
        return p == 0 ? nullptr : &grupos_[p - 1];
    }
    Grupo *procurar(const QString &chave) {
        return const_cast<Grupo *>(std::as_const(*this).procurar(chave));
    }
    // Appends a group; a key already present then finds the new group.
    Grupo &inserir(Grupo grupo) {
        crescerParaMais1();
        quint32 &p = lugares_[lugarDe(grupo.chave)];
        repetidas_ = repetidas_ || p != 0;
        ocupados_ += p == 0 ? 1 : 0;
        grupos_.push_back(std::move(grupo));
        p = static_cast<quint32>(grupos_.size());
        return grupos_.back();
    }
    // The group of `chave`, made by `criar()` (a group of that key) when there is
    // none yet; one lookup.
    template <typename Criar> Grupo &obterOuCriar(const QString &chave, Criar criar) {
        crescerParaMais1();
        quint32 &p = lugares_[lugarDe(chave)];
        if (p == 0) {
            grupos_.push_back(criar());
            p = static_cast<quint32>(grupos_.size());
            ++ocupados_;
        }
        return grupos_[p - 1];
    }
    void reservar(qsizetype n) {
        grupos_.reserve(static_cast<std::size_t>(n));
        const std::size_t lugares = lugaresPara(static_cast<std::size_t>(std::max<qsizetype>(n, 0)));
        if (lugares > lugares_.size()) {
            redistribuir(lugares);
        }
    }
    // Gives back the room reserved beyond the groups there are.
    void ajustarAoTamanho() {
        grupos_.shrink_to_fit();
        const std::size_t lugares = lugaresPara(ocupados_);
        if (lugares < lugares_.size()) {
            redistribuir(lugares);
        }
    }
    // Whether each key is one group's (a key given to `inserir` twice is not).
    bool chavesUnicas() const { return !repetidas_; }

private:
    // A power of two that keeps `n` keys at most three quarters full.
    static std::size_t lugaresPara(std::size_t n) {
        std::size_t lugares = 16;
        while (lugares * 3 < n * 4) {
            lugares *= 2;
        }
        return lugares;
    }
    // The slot of `chave`, or the free slot where it would go.
    std::size_t lugarDe(const QString &chave) const {
        const std::size_t mascara = lugares_.size() - 1;
        std::size_t i = qHash(chave) & mascara;
        while (lugares_[i] != 0 && grupos_[lugares_[i] - 1].chave != chave) {
            i = (i + 1) & mascara;
        }
        return i;
    }
    void crescerParaMais1() {
        if (lugares_.empty() || (ocupados_ + 1) * 4 > lugares_.size() * 3) {
            redistribuir(lugaresPara(ocupados_ + 1));
        }
    }
    // The same keys over `lugares` slots.
    void redistribuir(std::size_t lugares) {
        std::vector<quint32> antigos = std::exchange(lugares_, std::vector<quint32>(lugares, 0));
        for (const quint32 p : antigos) {
            if (p != 0) {
                lugares_[lugarDe(grupos_[p - 1].chave)] = p;
            }
        }
    }

    std::vector<Grupo> grupos_;
    std::vector<quint32> lugares_;
    std::size_t ocupados_ = 0;
    bool repetidas_ = false;
};

class ListagemFonte;
class TextosComuns;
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
    // The six tagged lists of a source; the second takes their entries over,
    // their texts and the groups' keys shared through `textos` when given.
    explicit ListagemFonte(const ListasFonte &listas);
    explicit ListagemFonte(ListasFonte &&listas, TextosComuns *textos = nullptr);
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
// A listing from six lists already read and tagged, built on a worker thread;
// with `textos`, it shares with the other listings built against the same pool
// the texts they hold alike.
QCoro::Task<ListagemFontePtr> construirListagemEmFundo(ListasFonte listas,
                                                       std::shared_ptr<TextosComuns> textos = {});

} // namespace zuna
