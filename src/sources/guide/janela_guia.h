// The 24-hour guide of each channel, its current and next programme, and what
// a catalogue channel shows from it (now, next, progress, programme times).
#pragma once

#include "sources/guide/xmltv.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace zuna {

struct GuiaCanal {
    std::optional<ProgramaGuia> atual;
    std::optional<ProgramaGuia> seguinte;
    QList<ProgramaGuia> programas; // sorted by start, at most 60
    bool operator==(const GuiaCanal &) const = default;
};

// Channel id → guide, only channels with a current or a next programme.
using JanelaGuia = QHash<QString, GuiaCanal>;

inline constexpr int programasPorCanalJanela = 60;

JanelaGuia janelaGuia(const MapaGuia &guia, qint64 agoraMs);
GuiaCanal agoraESeguinte(const GuiaCanal &guia, qint64 agoraMs);

// What a channel shows from the guide: "—" where there is nothing.
struct GuiaDoCanal {
    QString agora = QStringLiteral("—");
    QString seguinte = QStringLiteral("—");
    int progresso = 0;
    std::optional<QDateTime> inicioPrograma;
    std::optional<QDateTime> fimPrograma;
    bool operator==(const GuiaDoCanal &) const = default;
};

// The now/next fields of a channel with this guide channel id at this instant;
// a channel builds its new record from them, every other field copied.
GuiaDoCanal guiaDoCanal(const std::optional<QString> &epgId, const JanelaGuia &janela, qint64 agoraMs);

// The programmes a channel's guide entry holds; empty without an id or entry.
QList<ProgramaGuia> programasDoCanal(const std::optional<QString> &epgId, const std::optional<JanelaGuia> &janela);

} // namespace zuna
