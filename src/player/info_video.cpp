/*
 * Turns raw decoding facts into short labels in two steps: the engine's codec names become MIME
 * types, and MIME types, heights, rates and track details become display text. A label function
 * returns none when its value is missing or not usable, and juntarRotulos drops those gaps, so
 * resumo can list its parts without checking them. The lookup tables are function-local statics,
 * built at the first call and only read afterwards.
 */
#include "player/info_video.h"

#include "player/tipos_player.h"

#include <QHash>
#include <QLocale>
#include <cmath>

namespace zuna {

namespace {

// Looked up with the engine's name exactly as given, case included. For example "h264" gives
// "video/avc" here, which rotulosMime then shows as "H.264".
const QHash<QString, QString> &mimesVideo() {
    static const QHash<QString, QString> t{
        {QStringLiteral("h264"), QStringLiteral("video/avc")},
        {QStringLiteral("hevc"), QStringLiteral("video/hevc")},
        {QStringLiteral("av1"), QStringLiteral("video/av01")},
        {QStringLiteral("vp9"), QStringLiteral("video/x-vnd.on2.vp9")},
        {QStringLiteral("vp8"), QStringLiteral("video/x-vnd.on2.vp8")},
        {QStringLiteral("mpeg4"), QStringLiteral("video/mp4v-es")},
        {QStringLiteral("mpeg2video"), QStringLiteral("video/mpeg2")},
    };
    return t;
}

const QHash<QString, QString> &mimesAudio() {
    static const QHash<QString, QString> t{
        {QStringLiteral("aac"), QStringLiteral("audio/mp4a-latm")},
        {QStringLiteral("ac3"), QStringLiteral("audio/ac3")},
        {QStringLiteral("eac3"), QStringLiteral("audio/eac3")},
        {QStringLiteral("mp3"), QStringLiteral("audio/mpeg")},
        {QStringLiteral("mp2"), QStringLiteral("audio/mpeg-L2")},
        {QStringLiteral("opus"), QStringLiteral("audio/opus")},
        {QStringLiteral("vorbis"), QStringLiteral("audio/vorbis")},
        {QStringLiteral("flac"), QStringLiteral("audio/flac")},
        {QStringLiteral("dts"), QStringLiteral("audio/vnd.dts")},
    };
    return t;
}

// Keys in lower case: MIME types compare without regard to case.
const QHash<QString, QString> &rotulosMime() {
    static const QHash<QString, QString> t{
        {QStringLiteral("video/avc"), QStringLiteral("H.264")},
        {QStringLiteral("video/hevc"), QStringLiteral("H.265")},
        {QStringLiteral("video/av01"), QStringLiteral("AV1")},
        {QStringLiteral("video/x-vnd.on2.vp9"), QStringLiteral("VP9")},
        {QStringLiteral("video/x-vnd.on2.vp8"), QStringLiteral("VP8")},
        {QStringLiteral("video/mp4v-es"), QStringLiteral("MPEG-4")},
        {QStringLiteral("video/mpeg2"), QStringLiteral("MPEG-2")},
        {QStringLiteral("audio/mp4a-latm"), QStringLiteral("AAC")},
        {QStringLiteral("audio/ac3"), QStringLiteral("AC3")},
        {QStringLiteral("audio/eac3"), QStringLiteral("E-AC3")},
        {QStringLiteral("audio/eac3-joc"), QStringLiteral("Atmos")},
        {QStringLiteral("audio/mpeg"), QStringLiteral("MP3")},
        {QStringLiteral("audio/mpeg-l2"), QStringLiteral("MP2")},
        {QStringLiteral("audio/opus"), QStringLiteral("Opus")},
        {QStringLiteral("audio/vorbis"), QStringLiteral("Vorbis")},
        {QStringLiteral("audio/flac"), QStringLiteral("FLAC")},
        {QStringLiteral("audio/vnd.dts"), QStringLiteral("DTS")},
        {QStringLiteral("audio/vnd.dts.hd"), QStringLiteral("DTS-HD")},
    };
    return t;
}

// Rounds half away from zero, as the labels are written.
qint64 arredondar(double x) {
    return static_cast<qint64>(std::round(x));
}

} // namespace

QString mimeDeCodecVideo(const QString &codec) {
    // An unlisted name still ends in a readable label: "theora" becomes "video/theora", which
    // rotuloCodec shows as "THEORA".
    return mimesVideo().value(codec, QStringLiteral("video/") + codec);
}

QString mimeDeCodecAudio(const QString &codec) {
    return mimesAudio().value(codec, QStringLiteral("audio/") + codec);
}

std::optional<QString> rotuloCodec(const std::optional<QString> &mime) {
    if (!mime || mime->isEmpty()) {
        return std::nullopt;
    }
    // Lowering the case is what lets "audio/mpeg-L2" from mimesAudio find its key "audio/mpeg-l2".
    const auto it = rotulosMime().constFind(mime->toLower());
    if (it != rotulosMime().constEnd()) {
        return *it;
    }
    // An unknown type shows what follows the slash in capitals, so "audio/pcm_s16le" reads
    // "PCM_S16LE"; text without a slash is returned unchanged.
    const qsizetype barra = mime->indexOf(QLatin1Char('/'));
    if (barra >= 0) {
        return mime->mid(barra + 1).toUpper();
    }
    return *mime;
}

// Judges by height alone. Each step is a lower bound tested from the top down, so the order of the
// tests matters: 1088 lines read "1080p" and 800 read "720p".
std::optional<QString> InfoVideo::rotuloResolucao() const {
    if (!altura || *altura <= 0) {
        return std::nullopt;
    }
    const int a = *altura;
    if (a >= 2160)
        return QStringLiteral("4K");
    if (a >= 1440)
        return QStringLiteral("1440p");
    if (a >= 1080)
        return QStringLiteral("1080p");
    if (a >= 720)
        return QStringLiteral("720p");
    if (a >= 576)
        return QStringLiteral("576p");
    // Below 480 the exact height is shown, such as "360p"; what is left for the last line is 480
    // to 575.
    if (a < 480)
        return QString::number(a) + QLatin1Char('p');
    return QStringLiteral("480p");
}

std::optional<QString> InfoVideo::rotuloCodecVideo() const {
    return rotuloCodec(mimeVideo);
}

std::optional<QString> InfoVideo::rotuloCodecAudio() const {
    return rotuloCodec(mimeAudio);
}

std::optional<QString> InfoVideo::rotuloFps(const QString &separador) const {
    // Written as a negated comparison so that NaN is refused along with zero and negative rates.
    if (!fps || !(*fps > 0)) {
        return std::nullopt;
    }
    const double f = *fps;
    const double inteiro = std::round(f);
    // Rates within a hundredth of a whole number count as whole: 29.995 reads "30 fps", while
    // 23.976 is 0.024 away from 24 and keeps two decimals, "23,98 fps" with a comma as separator.
    if (std::abs(f - inteiro) >= 0.01) {
        // QString::number writes a point whatever the locale, so the caller's separator has to be
        // put in afterwards.
        return QString::number(f, 'f', 2).replace(QLatin1Char('.'), separador) + QStringLiteral(" fps");
    }
    return QString::number(arredondar(f)) + QStringLiteral(" fps");
}

// Bits per second in decimal units, with precision falling as the value grows: 850,400 gives "850
// kbps", 4,500,000 gives "4,5 Mbps" with a comma, and 12,600,000 gives "13 Mbps".
std::optional<QString> InfoVideo::rotuloDebito(const QString &separador) const {
    if (!debitoVideo || *debitoVideo <= 0) {
        return std::nullopt;
    }
    const qint64 b = *debitoVideo;
    if (b < 1'000'000) {
        return QString::number(arredondar(static_cast<double>(b) / 1000.0)) + QStringLiteral(" kbps");
    }
    const double x = static_cast<double>(b) / 1'000'000.0;
    if (x >= 10) {
        return QString::number(arredondar(x)) + QStringLiteral(" Mbps");
    }
    return QString::number(x, 'f', 1).replace(QLatin1Char('.'), separador) + QStringLiteral(" Mbps");
}

// Uses a decimal comma whatever the locale and leaves the audio codec out. HDR at 1080 lines in
// HEVC, 25 frames and 4,500,000 bits per second gives "HDR · 1080p · H.265 · 25 fps · 4,5 Mbps";
// with nothing known the text is empty.
QString InfoVideo::resumo() const {
    const QString virgula = QStringLiteral(",");
    return juntarRotulos({hdr ? std::optional<QString>(QStringLiteral("HDR")) : std::nullopt,
                          rotuloResolucao(), rotuloCodecVideo(), rotuloFps(virgula), rotuloDebito(virgula)},
                         QString());
}

QString juntarRotulos(const QList<std::optional<QString>> &textos, const QString &alternativa) {
    QStringList partes;
    for (const auto &t : textos) {
        if (t && !t->isEmpty()) {
            partes.append(*t);
        }
    }
    return partes.isEmpty() ? alternativa : partes.join(QStringLiteral(" · "));
}

QString separadorDecimal(const QString &localizacao) {
    // QLocale picks a territory by itself for a bare language name, so "pt" is tied to Portugal
    // here.
    const QString nome = localizacao == QStringLiteral("pt") ? QStringLiteral("pt_PT") : localizacao;
    return QLocale(nome).decimalPoint();
}

QString rotuloFaixa(const FaixaMedia &faixa, const QString &textoEstereo,
                    const std::function<QString(const QString &)> &textoFaixa) {
    QList<std::optional<QString>> partes;
    if (faixa.titulo && !faixa.titulo->isEmpty()) {
        partes.append(*faixa.titulo);
    }
    if (faixa.lingua && !faixa.lingua->isEmpty()) {
        partes.append(faixa.lingua->toUpper());
    }
    // Only 5.1 and stereo are named; other channel counts add nothing to the label.
    if (faixa.canais == 6) {
        partes.append(QStringLiteral("5.1"));
    } else if (faixa.canais == 2) {
        partes.append(textoEstereo);
    }
    if (partes.isEmpty()) {
        // Reached when title, language and channel count gave nothing; without a callback the raw
        // id is the label.
        return textoFaixa ? textoFaixa(faixa.id) : faixa.id;
    }
    return juntarRotulos(partes, QString());
}

} // namespace zuna
