// What the engine is decoding (picture size, frame rate, codecs, bit rate,
// HDR) and the short labels the player's controls and menus show for it.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zuna {

struct FaixaMedia;

struct InfoVideo {
    std::optional<int> largura;
    std::optional<int> altura;
    std::optional<double> fps;
    std::optional<QString> mimeVideo;
    std::optional<QString> mimeAudio;
    std::optional<qint64> debitoVideo;
    bool hdr = false;

    std::optional<QString> rotuloResolucao() const;
    std::optional<QString> rotuloCodecVideo() const;
    std::optional<QString> rotuloCodecAudio() const;
    std::optional<QString> rotuloFps(const QString &separador) const;
    std::optional<QString> rotuloDebito(const QString &separador) const;
    QString resumo() const;
    QString texto() const { return QStringLiteral("InfoVideo(") + resumo() + QLatin1Char(')'); }
    friend bool operator==(const InfoVideo &, const InfoVideo &) = default;
};

// Engine codec names to MIME types; an unlisted name keeps its kind prefix.
QString mimeDeCodecVideo(const QString &codec);
QString mimeDeCodecAudio(const QString &codec);
// The display label of a codec MIME type; none when absent or empty.
std::optional<QString> rotuloCodec(const std::optional<QString> &mime);

// The texts that are present and not empty, joined with " · "; `alternativa` when none is.
QString juntarRotulos(const QList<std::optional<QString>> &textos, const QString &alternativa);

// The decimal separator of a locale name ("pt" reads as "pt_PT").
QString separadorDecimal(const QString &localizacao);

// A track's label: title, language, channel layout; else `textoFaixa`(id).
QString rotuloFaixa(const FaixaMedia &faixa, const QString &textoEstereo,
                    const std::function<QString(const QString &)> &textoFaixa);

} // namespace zuna
