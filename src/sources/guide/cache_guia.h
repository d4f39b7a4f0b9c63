// The guide cache file epg_<source id>.json: the whole reading of the last
// download, so a start can show the guide before downloading again.
#pragma once

#include "sources/guide/janela_guia.h"
#include "sources/guide/xmltv.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace zuna {

struct GuiaEmCache {
    qint64 obtidoEmMs = 0;
    JanelaGuia janela;
};

// {"v":1,"obtidoEm":ms,"canais":{id:[[start,stop|null,title],…],…}}, channels in reading order.
QByteArray jsonCacheGuia(const MapaGuia &guia, qint64 obtidoEmMs);
// The guide a cache text holds; none for anything that is not exactly that shape.
std::optional<std::pair<qint64, MapaGuia>> lerJsonCacheGuia(const QByteArray &json);

// Writes under a temporary name and moves it into place; a failure is reported
// (false) and leaves any older file as it was.
bool escreverCacheGuia(const QString &caminho, const QByteArray &texto);
// None when the file is missing, unreadable or of another version or shape.
std::optional<GuiaEmCache> lerCacheGuia(const QString &caminho, qint64 agoraMs);

// folder + "/epg_" + id + ".json", every character of the id outside
// [A-Za-z0-9_-] replaced by "_".
QString caminhoFicheiroGuia(const QString &pasta, const QString &idFonte);

} // namespace zuna
