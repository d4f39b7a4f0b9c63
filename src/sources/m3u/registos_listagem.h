// The listing records a source delivers (live streams, films, series and their
// categories), as far as the M3U conversion fills them.
//
// Stand-in until the catalogue's own listing records land: the conversion only
// needs these fields, and switching to the catalogue's types is a rename.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace zuna {

struct CategoriaListagem {
    QString id;
    QString nome;
    bool operator==(const CategoriaListagem &) const = default;
};

struct CanalListagem {
    qint64 streamId = 0;
    QString nome;
    QString categoriaId;
    std::optional<QString> icone;
    std::optional<QString> epgCanalId;
    QString fonteId;
};

struct FilmeListagem {
    qint64 streamId = 0;
    QString nome;
    QString categoriaId;
    QString extensao;
    std::optional<QString> icone;
    std::optional<double> avaliacao;
    std::optional<qint64> tmdbId;
    std::optional<QString> titulo;
    std::optional<int> ano;
    std::optional<QDateTime> adicionado;
    QString fonteId;
};

struct SerieListagem {
    qint64 serieId = 0;
    QString nome;
    QString categoriaId;
    std::optional<QString> capa;
    std::optional<QString> sinopse;
    std::optional<int> ano;
    std::optional<double> avaliacao;
    std::optional<qint64> tmdbId;
    std::optional<QString> titulo;
    std::optional<QDateTime> modificado;
    QList<QString> generos;
    std::optional<QString> fundo;
    QString fonteId;
};

} // namespace zuna
