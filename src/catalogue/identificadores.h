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
// A title id stored before ids carried their source ("xm123", "xs45", "x9")
// in the form of source `fonte` ("xm<fonte>:123"); none when the id is not in
// that old form (it holds ":", another prefix, or no whole number follows).
std::optional<QString> migrarChaveTitulo(const QString &id, const QString &fonte);

} // namespace zuna
