// The entry records of a source's listing, as the source clients read them
// from panel replies or M3U lists: live streams, categories, films, series,
// and the episodes of a series record. Values, never changed after reading;
// `comFonte` makes the copy that carries its source.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

namespace zuna {

struct CategoriaListagem {
    QString id;
    QString nome;

    // The id becomes source id + ":" + id.
    CategoriaListagem comFonte(const QString &idFonte) const;
    bool operator==(const CategoriaListagem &) const = default;
};

struct CanalListagem {
    qint64 streamId = 0;
    QString nome;
    QString idCategoria;
    std::optional<QString> icone;
    std::optional<QString> epgId;
    QString idFonte;

    CanalListagem comFonte(const QString &idFonte) const;
    bool operator==(const CanalListagem &) const = default;
};

struct FilmeListagem {
    qint64 streamId = 0;
    QString nome;
    QString idCategoria;
    QString extensao = QStringLiteral("mp4");
    std::optional<QString> icone;
    std::optional<double> rating;
    std::optional<qint64> tmdbId;
    std::optional<QString> titulo;
    std::optional<int> ano;
    std::optional<QDateTime> adicionado;
    QString idFonte;

    FilmeListagem comFonte(const QString &idFonte) const;
    bool operator==(const FilmeListagem &) const = default;
};

struct SerieListagem {
    qint64 seriesId = 0;
    QString nome;
    QString idCategoria;
    std::optional<QString> capa;
    std::optional<QString> sinopse;
    std::optional<int> ano;
    std::optional<double> rating;
    std::optional<qint64> tmdbId;
    std::optional<QString> titulo;
    std::optional<QDateTime> ultimaModificacao;
    QStringList generos;
    std::optional<QString> backdrop;
    QString idFonte;

    SerieListagem comFonte(const QString &idFonte) const;
    bool operator==(const SerieListagem &) const = default;
};

struct Episodio {
    QString chave;
    int temporada = 0;
    int numero = 0;
    QString titulo;
    QString url;
    QString sinopse;
    std::optional<QString> imagem;
    std::optional<QDateTime> adicionado;
    // Running time; only the generated demo episodes know it.
    std::optional<std::chrono::minutes> duracao;

    bool operator==(const Episodio &) const = default;
};

// The six lists one source offers, already tagged with the source, in the
// order the panel is asked for them. The catalogue builds its grouped listing
// from this.
struct ListasFonte {
    QString idFonte;
    QList<CanalListagem> canais;
    QList<CategoriaListagem> categoriasCanais;
    QList<FilmeListagem> filmes;
    QList<CategoriaListagem> categoriasFilmes;
    QList<SerieListagem> series;
    QList<CategoriaListagem> categoriasSeries;
    // Entries of the replies left out because they could not be read.
    qsizetype entradasIgnoradas = 0;
    // The sums of the six raw replies these lists were read from (empty: not
    // known), so that a later reading can tell the same replies without reading them.
    QString somaRespostas;
    // The replies summed as the caller's stored sums say: nothing was read, and
    // the lists are empty.
    bool iguaisAsGuardadas = false;
};

} // namespace zuna
