// Catalogue identifiers and the keys derived from them.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace zuna {

QString fonteDoId(const QString &id);
std::optional<qint64> idPainelDoId(const QString &id);
QString chaveFonteSerie(const QString &fonte, qint64 idSerie);
QString juntarOrdenadoComMais(QStringList ids);
QString chaveDetalhesTmdb(const QString &tipo, qint64 tmdbId, const QString &idioma);

} // namespace zuna
