/*
 * Makes small films, playlists and live segments with the `ffmpeg` program and serves them to a
 * player from a test server. `gerarMidiaTeste` fills a folder; `servirMidia` then answers requests
 * from the folder named in the shared `ServicoMidia`, so both must be given the same one. The main
 * and the live playlist are built in memory at each request, and other files are read from disk,
 * whole or by range. File names and the live segment count tie the two halves together, so a
 * change in one has to be matched in the other.
 */
#include "midia_teste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <stdexcept>

namespace zuna::teste {

namespace {

// Blocks for up to 120 seconds and throws with the program's output, which includes its error
// stream because the channels are merged. `-y` lets it replace old files instead of asking.
void ffmpeg(const QStringList &argumentos) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                                                  QStringLiteral("error"), QStringLiteral("-y")} +
                                          argumentos);
    // A program that could not start also makes the wait fail. The exit code comes last because it
    // means nothing after a crash.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        throw std::runtime_error("ffmpeg falhou: " + p.readAll().toStdString());
    }
}

// Generated sound fits here as well as pictures; two calls in a row give `ffmpeg` two inputs.
QStringList video(const QString &fonte) {
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), fonte};
}

// A key frame comes every 10 frames and none is added at scene changes. At 10 frames a second that
// is one each second, so segments of 1 or 2 seconds can be cut exactly where asked.
QStringList x264() {
    return {QStringLiteral("-c:v"),      QStringLiteral("libx264"),  QStringLiteral("-preset"),
            QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
            QStringLiteral("-g"),        QStringLiteral("10"),       QStringLiteral("-sc_threshold"),
            QStringLiteral("0")};
}

// Has to end the argument list, because its last item is the output. Eight seconds of picture cut
// every 2 give four segments, `v720_0.ts` to `v720_3.ts`.
QStringList hls(const QString &pasta, const QString &nome, int segundos) {
    return {QStringLiteral("-f"),
            QStringLiteral("hls"),
            QStringLiteral("-hls_time"),
            QString::number(segundos),
            QStringLiteral("-hls_playlist_type"),
            QStringLiteral("vod"),
            QStringLiteral("-hls_segment_filename"),
            pasta + QLatin1Char('/') + nome + QStringLiteral("_%d.ts"),
            pasta + QLatin1Char('/') + nome + QStringLiteral(".m3u8")};
}

QByteArray tipoDe(const QString &caminho) {
    if (caminho.endsWith(QStringLiteral(".m3u8")))
        return "application/vnd.apple.mpegurl";
    if (caminho.endsWith(QStringLiteral(".ts")))
        return "video/mp2t";
    if (caminho.endsWith(QStringLiteral(".mp4")))
        return "video/mp4";
    return "application/octet-stream";
}

// A file as a web server sends it: whole, or the part a "bytes=a-b" range asks
// for (206), so the player can seek in it without reading up to the target.
RespostaTeste respostaFicheiro(const QByteArray &corpo, const QByteArray &tipo, const QByteArray &intervalo) {
    const qsizetype total = corpo.size();
    static const QRegularExpression bytes(QStringLiteral("^bytes=(\\d*)-(\\d*)$"));
    const auto m = bytes.match(QString::fromLatin1(intervalo.trimmed()));
    // A range that is absent, unreadable or in several parts gets the whole file, not an error.
    if (intervalo.isEmpty() || !m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty())) {
        RespostaTeste r = RespostaTeste::texto(corpo, tipo);
        r.cabecalhos.append(qMakePair(QByteArray("Accept-Ranges"), QByteArray("bytes")));
        return r;
    }
    qsizetype inicio = 0;
    qsizetype fim = total - 1;
    if (m.captured(1).isEmpty()) {
        // With only the second number, it counts from the end: `bytes=-500` of 2000 bytes starts
        // at 1500. A count larger than the file starts at 0.
        inicio = std::max<qsizetype>(0, total - m.captured(2).toLongLong());
    } else {
        inicio = m.captured(1).toLongLong();
        if (!m.captured(2).isEmpty()) {
            // An end past the file is brought back to the last byte: `bytes=100-9999` of 2000 ends
            // at 1999.
            fim = std::min<qsizetype>(fim, m.captured(2).toLongLong());
        }
    }
    // Reached by a start at or past the end, by a reversed range such as `bytes=5-2`, and by any
    // range on an empty file.
    if (inicio >= total || inicio > fim) {
        RespostaTeste r = RespostaTeste::estadoVazio(416);
        r.cabecalhos.append(qMakePair(QByteArray("Content-Range"), "bytes */" + QByteArray::number(total)));
        return r;
    }
    RespostaTeste r = RespostaTeste::texto(corpo.mid(inicio, fim - inicio + 1), tipo, 206);
    r.cabecalhos.append(qMakePair(QByteArray("Accept-Ranges"), QByteArray("bytes")));
    r.cabecalhos.append(qMakePair(QByteArray("Content-Range"), "bytes " + QByteArray::number(inicio) + '-' +
                                                                  QByteArray::number(fim) + '/' + QByteArray::number(total)));
    return r;
}

// Counts segments of one second; it sets the length of the live video and also where the
// playlist's window stops.
constexpr int segmentosAoVivo = 20;
constexpr int janelaAoVivo = 4;

} // namespace

void gerarMidiaTeste(const QString &pasta) {
    QDir().mkpath(pasta + QStringLiteral("/hls/audio"));
    QDir().mkpath(pasta + QStringLiteral("/live"));
    ffmpeg(video(QStringLiteral("testsrc=size=320x240:rate=25:duration=6")) +
           video(QStringLiteral("sine=frequency=440:duration=6")) + x264() +
           QStringList{QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-movflags"),
                       QStringLiteral("+faststart"), pasta + QStringLiteral("/filme.mp4")});
    // Reads the film written just before, so the order matters; `copy` repacks the streams without
    // encoding them again.
    ffmpeg({QStringLiteral("-i"), pasta + QStringLiteral("/filme.mp4"), QStringLiteral("-c"),
            QStringLiteral("copy"), QStringLiteral("-f"), QStringLiteral("mpegts"),
            pasta + QStringLiteral("/filme.ts")});
    for (const auto &[tamanho, nome] : {std::pair{QStringLiteral("1920x1080"), QStringLiteral("v1080")},
                                        std::pair{QStringLiteral("1280x720"), QStringLiteral("v720")}}) {
        ffmpeg(video(QStringLiteral("smptebars=size=%1:rate=10:duration=8").arg(tamanho)) + x264() +
               QStringList{QStringLiteral("-an")} + hls(pasta + QStringLiteral("/hls"), nome, 2));
    }
    for (const auto &[freq, nome] :
         {std::pair{440, QStringLiteral("por")}, std::pair{880, QStringLiteral("eng")}}) {
        ffmpeg(video(QStringLiteral("sine=frequency=%1:duration=8").arg(freq)) +
               QStringList{QStringLiteral("-c:a"), QStringLiteral("aac")} +
               hls(pasta + QStringLiteral("/hls/audio"), nome, 2));
    }
    ffmpeg(video(QStringLiteral("testsrc=size=320x180:rate=10:duration=%1").arg(segmentosAoVivo)) +
           video(QStringLiteral("sine=frequency=330:duration=%1").arg(segmentosAoVivo)) + x264() +
           QStringList{QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-f"),
                       QStringLiteral("segment"), QStringLiteral("-segment_time"), QStringLiteral("1"),
                       QStringLiteral("-segment_format"), QStringLiteral("mpegts"),
                       pasta + QStringLiteral("/live/seg%d.ts")});
}

// The folder of `caminho` has to exist already. Small pictures, 5 frames a second and 32k sound
// keep the work low, since the 120-second limit in `ffmpeg` holds for long films too.
void gerarFilmeLongo(const QString &caminho, int segundos) {
    ffmpeg(video(QStringLiteral("testsrc=size=160x90:rate=5:duration=%1").arg(segundos)) +
           video(QStringLiteral("sine=frequency=440:duration=%1").arg(segundos)) + x264() +
           QStringList{QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("32k"),
                       QStringLiteral("-movflags"), QStringLiteral("+faststart"), caminho});
}

// The addresses take three forms, relative, full and from the server's root, so a player has to
// cope with each of them.
QByteArray mestraTeste(const ServidorTeste &servidor) {
    return "#EXTM3U\n"
           "#EXT-X-VERSION:3\n"
           "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"Português\",LANGUAGE=\"por\",DEFAULT=YES,"
           "AUTOSELECT=YES,CHANNELS=\"2\",URI=\"audio/por.m3u8\"\n"
           "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"English\",LANGUAGE=\"eng\",DEFAULT=NO,"
           "CHANNELS=\"6\",URI=\"" +
           servidor.base().toUtf8() +
           "/hls/audio/eng.m3u8\"\n"
           "#EXT-X-STREAM-INF:BANDWIDTH=2500000,RESOLUTION=1280x720,CODECS=\"avc1.64001f,mp4a.40.2\",AUDIO="
           "\"aud\"\n"
           "v720.m3u8\n"
           "#EXT-X-STREAM-INF:BANDWIDTH=5000000,RESOLUTION=1920x1080,CODECS=\"avc1.640028,mp4a.40.2\",AUDIO="
           "\"aud\"\n"
           "/hls/v1080.m3u8\n";
}

// The handler shares ownership of `servico`, so a test can keep its own pointer and change the
// service between requests. The server is held by plain address and must not move.
void servirMidia(ServidorTeste &servidor, std::shared_ptr<ServicoMidia> servico) {
    ServidorTeste *s = &servidor;
    servidor.definirManipulador([s, servico](const PedidoRecebido &pedido) -> std::optional<RespostaTeste> {
        // Comes first, so a test can replace any reply; an empty result falls through to the
        // normal one.
        if (servico->intercetar) {
            if (auto r = servico->intercetar(pedido)) {
                return r;
            }
        }
        const QString caminho = pedido.caminho();
        if (caminho == QStringLiteral("/hls/master.m3u8")) {
            return RespostaTeste::texto(mestraTeste(*s), tipoDe(caminho));
        }
        if (caminho == QStringLiteral("/live/index.m3u8")) {
            // The live clock starts with the first request for the playlist, so a slow start of
            // the player costs no segments.
            if (!servico->inicioAoVivo->isValid()) {
                servico->inicioAoVivo->start();
            }
            // Whole seconds count: after 3500 ms the list runs from `seg3` to `seg6`. The start
            // stops at 20 - 4 = 16, and from then on the list stays at `seg16` to `seg19`.
            const int primeiro = qMin<int>(static_cast<int>(servico->inicioAoVivo->elapsed() / 1000),
                                           segmentosAoVivo - janelaAoVivo);
            // The sequence number equals the first segment's own number, which lets a player match
            // segments between reloads. No end mark is written, so the stream reads as live.
            QByteArray lista = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:" +
                               QByteArray::number(primeiro) + "\n";
            for (int i = primeiro; i < primeiro + janelaAoVivo; ++i) {
                lista += "#EXTINF:1.000,\nseg" + QByteArray::number(i) + ".ts\n";
            }
            return RespostaTeste::texto(lista, tipoDe(caminho));
        }
        // `pasta` has to be in the form `cleanPath` gives: with a leading `./` the prefix check
        // below would turn every file into a 404.
        const QString ficheiro = QDir::cleanPath(servico->pasta + caminho);
        if (caminho.contains(QStringLiteral("..")) || !ficheiro.startsWith(servico->pasta)) {
            return RespostaTeste::estadoVazio(404);
        }
        QFile f(ficheiro);
        if (!f.open(QIODevice::ReadOnly)) {
            return RespostaTeste::estadoVazio(404);
        }
        return respostaFicheiro(f.readAll(), tipoDe(caminho), pedido.cabecalho("Range"));
    });
}

} // namespace zuna::teste
