// A downloaded M3U playlist converted into the listing records a panel would
// deliver, plus the lookup tables the M3U client answers from.
#pragma once

#include "sources/m3u/playlist_m3u.h"
#include "sources/xtream/registos_listagem.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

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

struct ListaM3u {
    QList<CategoriaListagem> categoriasCanais;
    QList<CategoriaListagem> categoriasFilmes;
    QList<CategoriaListagem> categoriasSeries;
    QList<CanalListagem> canais;
    QList<FilmeListagem> filmes;
    QList<SerieListagem> series;
    QHash<qint64, QString> urlPorCanal;
    QHash<qint64, QString> urlPorEpisodio;
    std::optional<QString> urlGuia;
    // Films by id, each with its address: one table, looked up once per film.
    QHash<qint64, FilmeM3u> entradasFilmes;
    QHash<qint64, SerieM3u> gruposSeries;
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
