// The summary of what plays that the player screen gives its layers, a value type for QML.
#pragma once

#include "player/info_video.h"
#include "ui/player/regras_player.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <optional>

namespace zuna {

// What plays, as the information row, the live channel card and the stream
// information sheet show it; made anew on every draw, the fields that do not
// apply to the kind left empty. The screen's layers read it as `resumo`.
struct Q_DECL_EXPORT ResumoReproducao {
    Q_GADGET
    QML_VALUE_TYPE(resumoReproducao)
    Q_PROPERTY(QString titulo MEMBER titulo CONSTANT)
    Q_PROPERTY(QString numeroCanal READ textoNumeroCanal CONSTANT)
    Q_PROPERTY(QString logo MEMBER logo CONSTANT)
    Q_PROPERTY(QString linhaFonte READ linhaFonte CONSTANT)
    Q_PROPERTY(QString agora MEMBER agora CONSTANT)
    Q_PROPERTY(QString textoDepois MEMBER textoDepois CONSTANT)
    Q_PROPERTY(QString rotuloEpisodio MEMBER rotuloEpisodio CONSTANT)
    Q_PROPERTY(QString tituloEpisodio MEMBER tituloEpisodio CONSTANT)
    Q_PROPERTY(QString segundaLinha READ segundaLinha CONSTANT)

public:
    TipoReproducao tipo = TipoReproducao::canal;
    // The channel's, film's or series' name; an unnamed or untitled text without a record.
    QString titulo;
    // Channels: the number in the visible list, the logo, the category, the
    // source of the playing variant (only with two or more visible sources),
    // and the programme titles now and next ("" for none or "—").
    std::optional<int> numeroCanal;
    QString logo;
    QString categoria;
    QString nomeFonte;
    QString agora;
    QString depois;
    // The live card's line: the next programme with its "next" wording.
    QString textoDepois;
    // Films: the title record's duration.
    std::optional<std::chrono::minutes> duracao;
    // Episodes: "T1 E3" and the episode's title.
    QString rotuloEpisodio;
    QString tituloEpisodio;
    // The latest snapshot's video information.
    std::optional<InfoVideo> infoVideo;

    // The number as shown; "" when the channel is not in the visible list.
    QString textoNumeroCanal() const { return numeroCanal ? QString::number(*numeroCanal) : QString(); }
    // Channels: the source and the category, joined.
    QString linhaFonte() const;
    // Films: the duration text ("1h 45m"); "" for anything else or an unknown duration.
    QString segundaLinha() const;
};

} // namespace zuna
