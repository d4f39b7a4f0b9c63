// A downloaded M3U playlist converted into the listing records a panel would
// deliver, plus the lookup tables the M3U client answers from.
#pragma once

#include "sources/m3u/playlist_m3u.h"
#include "sources/xtream/registos_listagem.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <bit>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zuna {

// An episode as its series' record shows it and where it plays: the rest of
// the entry it was read from (its ids, names and group) is not kept.
struct EpisodioM3u {
    qint64 id = 0;
    QString nome;
    QString url;
    std::optional<QString> capa;
    std::optional<int> temporada;
    std::optional<int> episodio;
};

// A film as its record shows it and where it plays.
struct FilmeM3u {
    QString nome;
    std::optional<QString> capa;
    QString url;
};

// The stream address a kind's table holds: the value itself, or a film's record's.
inline const QString &enderecoDe(const QString &url) {
    return url;
}
inline const QString &enderecoDe(const FilmeM3u &filme) {
    return filme.url;
}

struct SerieM3u {
    QString nome;
    std::optional<QString> capa;
    QList<EpisodioM3u> episodios;
};

} // namespace zuna

Q_DECLARE_TYPEINFO(zuna::EpisodioM3u, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(zuna::FilmeM3u, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(zuna::SerieM3u, Q_RELOCATABLE_TYPE);

namespace zuna {

// Brings the cache line of `p` in ahead of a write to it. As an instruction
// the compiler must keep: a function whose only work is the builtin hint is
// taken for one without effects, and every call to it, inlined or not, is
// dropped, so the hint never reaches the code. `escrita` for a line that
// another core wrote last and that is about to be changed (a text's count of
// users, room written over): it comes in ready for the write, with no second
// exchange between the cores at the write (processors without that
// instruction take it for no operation).
inline void anteverLinha(const void *p, bool escrita = false) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    if (escrita) {
        asm volatile("prefetchw %0" : : "m"(*static_cast<const char *>(p)));
    } else {
        asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char *>(p)));
    }
#else
    (void)escrita;
    __builtin_prefetch(p, 1);
#endif
}

// A table by stream id, filled while a list is built and only read after.
// Open addressing over a power-of-two array of places, each holding an
// entry's index and the low half of its id: a look-up hashes the id once,
// probes a few adjacent places, and touches an entry only when the half
// matches. Entries stay in the order their ids were taken. Copies share one
// table; a copy that is changed gets a table of its own first.
template <typename V> class TabelaIdsM3u {
public:
    struct Entrada {
        qint64 id = 0;
        V valor{};
    };

    qsizetype size() const { return d_ ? qsizetype(d_->entradas.size()) : 0; }
    bool isEmpty() const { return size() == 0; }
    bool contains(qint64 id) const { return procurar(id) != nullptr; }
    // The value of `id`, or none.
    const V *procurar(qint64 id) const {
        if (!d_ || d_->lugares.empty()) {
            return nullptr;
        }
        const std::vector<quint64> &lugares = d_->lugares;
        const std::size_t mascara = lugares.size() - 1;
        for (std::size_t i = inicio(id, *d_);; i = (i + 1) & mascara) {
            const quint64 l = lugares[i];
            if (l == 0) {
                return nullptr;
            }
            if (quint32(l >> 32) == quint32(quint64(id))) {
                const Entrada &e = d_->entradas[std::size_t(quint32(l)) - 1];
                if (e.id == id) {
                    return &e.valor;
                }
            }
        }
    }
    V value(qint64 id) const {
        const V *v = procurar(id);
        return v ? *v : V();
    }
    // Every entry, in the order the ids were taken.
    const Entrada *begin() const { return d_ ? d_->entradas.data() : nullptr; }
    const Entrada *end() const { return d_ ? d_->entradas.data() + d_->entradas.size() : nullptr; }

    // Brings the place where `id` is looked up first into the cache ahead of
    // the look-up: a builder that knows the next ids overlaps their misses.
    void antever(qint64 id) const {
        if (d_ && !d_->lugares.empty()) {
            anteverLinha(&d_->lugares[inicio(id, *d_)]);
        }
    }

    // The room the next entries are written into, from the end of the last
    // one to the end of what was reserved (none before anything was).
    std::pair<const void *, const void *> livre() const {
        if (!d_) {
            return {nullptr, nullptr};
        }
        const Entrada *const e = d_->entradas.data();
        return {e + d_->entradas.size(), e + d_->entradas.capacity()};
    }

    void reserve(qsizetype n) {
        separar();
        d_->entradas.reserve(std::size_t(n));
        if (lugaresPara(std::size_t(n)) > d_->lugares.size()) {
            refazer(lugaresPara(std::size_t(n)));
        }
    }
    // The place of `id`'s value, made with an empty value when the id is new
    // (`novo` then says so). Valid until the next id is taken.
    V &lugar(qint64 id, bool &novo) {
        separar();
        if (lugaresPara(d_->entradas.size() + 1) > d_->lugares.size()) {
            refazer(lugaresPara(d_->entradas.size() + 1));
        }
        std::vector<quint64> &lugares = d_->lugares;
        const std::size_t mascara = lugares.size() - 1;
        for (std::size_t i = inicio(id, *d_);; i = (i + 1) & mascara) {
            const quint64 l = lugares[i];
            if (l == 0) {
                d_->entradas.push_back(Entrada{id, V()});
                lugares[i] = (quint64(quint32(quint64(id))) << 32) | quint64(d_->entradas.size());
                novo = true;
                return d_->entradas.back().valor;
            }
            if (quint32(l >> 32) == quint32(quint64(id))) {
                Entrada &e = d_->entradas[std::size_t(quint32(l)) - 1];
                if (e.id == id) {
                    novo = false;
                    return e.valor;
                }
            }
        }
    }

private:
    struct Dados {
        std::vector<Entrada> entradas;
        // 0 for a free place; else the id's low half, then the entry's index + 1.
        std::vector<quint64> lugares;
        // Ids come from outside texts: hashed under the process's seed, as
        // QHash does, so that no list can be made to pile its ids on one place.
        std::size_t semente = QHashSeed::globalSeed();
    };

    static std::size_t inicio(qint64 id, const Dados &d) {
        return qHash(id, d.semente) & (d.lugares.size() - 1);
    }
    // At most three places in four in use: a probe past a taken place mostly
    // stays in the same cache line.
    static std::size_t lugaresPara(std::size_t n) {
        return std::bit_ceil(std::max<std::size_t>(n + n / 3 + 1, 16));
    }

    void separar() {
        if (!d_) {
            d_ = std::make_shared<Dados>();
        } else if (d_.use_count() > 1) {
            d_ = std::make_shared<Dados>(*d_);
        }
    }
    void refazer(std::size_t n) {
        d_->lugares.assign(n, 0);
        const std::size_t mascara = n - 1;
        for (std::size_t k = 0; k < d_->entradas.size(); ++k) {
            const qint64 id = d_->entradas[k].id;
            std::size_t i = inicio(id, *d_);
            while (d_->lugares[i] != 0) {
                i = (i + 1) & mascara;
            }
            d_->lugares[i] = (quint64(quint32(quint64(id))) << 32) | quint64(k + 1);
        }
    }

    std::shared_ptr<Dados> d_;
};

struct ListaM3u {
    QList<CategoriaListagem> categoriasCanais;
    QList<CategoriaListagem> categoriasFilmes;
    QList<CategoriaListagem> categoriasSeries;
    QList<CanalListagem> canais;
    QList<FilmeListagem> filmes;
    QList<SerieListagem> series;
    TabelaIdsM3u<QString> urlPorCanal;
    TabelaIdsM3u<QString> urlPorEpisodio;
    std::optional<QString> urlGuia;
    // Films by id, each with its address: one table, looked up once per film.
    TabelaIdsM3u<FilmeM3u> entradasFilmes;
    TabelaIdsM3u<SerieM3u> gruposSeries;
};

// The inflated size a gzip-compressed list may reach: the download limit.
inline constexpr qint64 limiteListaM3u = 157'286'400;
// Distinct entries a list may hold. Well above any real list within the size
// limit, and what bounds the memory of a hostile one made of tiny entries: the
// records kept per entry outweigh its text many times.
inline constexpr qint64 limiteEntradasM3u = 1'000'000;

// Bytes in, list out; pure, meant for a worker thread. The text is inflated,
// decoded and read in one streamed pass, duplicates dropped as they come, so
// memory is bounded by the distinct entries, never by the text. Raises
// XtreamException (naoEhM3u; listaGrande past the size limit or past the
// entry limit) or ErroGzip for a damaged gzip body.
ListaM3u converterListaM3u(const QByteArray &bytes, qint64 limite = limiteListaM3u,
                           qint64 limiteEntradas = limiteEntradasM3u);

// A plain text list longer than this is read in pieces of about this size on
// idle threads of the pool while this thread builds the list, with the same
// result as reading it whole.
inline constexpr qsizetype pedacoListaM3u = 64 * 1024;
// The same with pieces of about `pedaco` bytes; 0 reads the text whole.
ListaM3u converterListaM3u(const QByteArray &bytes, qint64 limite, qint64 limiteEntradas, qsizetype pedaco);

// UTF-8 with U+FFFD for malformed sequences; a body that holds no valid UTF-8
// beyond ASCII and does hold malformed bytes is a Latin-1 list and read as such.
QString descodificarTextoLista(const QByteArray &bytes);

} // namespace zuna
