/*
 * Watches and drives the window through command-line tools, each run as a child process with a
 * time limit. A tool that is absent, fails or takes too long gives an empty, null or false result,
 * so the caller has to check it. Images pass through files in a temporary folder that goes away on
 * return. The geometry and the screen grab use the same screen coordinates, which is what lets
 * pontosComImagem() combine them.
 */
#include "janela_teste.h"

#include <QColor>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <utility>

namespace zuna::teste {

std::optional<GeometriaJanela> geometriaJanelaZuna() {
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-name"), QStringLiteral("Zuna")});
    if (!xwininfo.waitForFinished(5000) || xwininfo.exitCode() != 0) {
        return std::nullopt;
    }
    const QString saida = QString::fromUtf8(xwininfo.readAllStandardOutput());
    // Takes the whole number after the label, so "Width: 1280" gives 1280. A label that is not
    // found gives -1, which a window partly off the screen can also have as its position.
    auto valor = [&saida](const char *rotulo) {
        const QRegularExpression re(QString::fromLatin1(rotulo) + QStringLiteral(":\\s+(-?\\d+)"));
        const auto m = re.match(saida);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    return GeometriaJanela{valor("Absolute upper-left X"), valor("Absolute upper-left Y"), valor("Width"),
                           valor("Height"), saida.contains(QStringLiteral("Map State: IsViewable"))};
}

bool premirNaJanelaZuna(const QString &tecla) {
    QProcess xdotool;
    // The anchors leave out windows whose title merely contains the name. `--sync` waits for the
    // focus to arrive, as the key goes to whichever window has it.
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Zuna$"),
                                              QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                                              QStringLiteral("key"), tecla});
    return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
}

QImage capturarEcra() {
    QTemporaryDir pasta;
    const QString ficheiro = pasta.path() + QStringLiteral("/ecra.png");
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
                                            QStringLiteral("x11grab"), QStringLiteral("-i"),
                                            QString::fromLocal8Bit(qgetenv("DISPLAY")), QStringLiteral("-frames:v"),
                                            QStringLiteral("1"), ficheiro});
    if (!ffmpeg.waitForFinished(20000) || ffmpeg.exitCode() != 0) {
        return {};
    }
    return QImage(ficheiro);
}

QImage capturarEcraQuieto(int limiteMs) {
    QImage agora = capturarEcra();
    // Timing out is an answer too: the last grab then stands.
    [[maybe_unused]] const bool quieto = QTest::qWaitFor(
        [&agora] {
            // Each round makes one new grab and compares it with the one before. The null test
            // matters because two failed grabs would compare equal and pass for a still screen.
            const QImage antes = std::exchange(agora, capturarEcra());
            return !agora.isNull() && agora == antes;
        },
        limiteMs);
    return agora;
}

int pontosComImagem(const QImage &ecra, const GeometriaJanela &g) {
    int vivos = 0;
    // Samples the middle half of the width and the middle third of the height, every 8 pixels: a
    // 1280×720 window gives 80 × 30 = 2400 points at most.
    for (int x = g.x + g.largura / 4; x < g.x + 3 * g.largura / 4; x += 8) {
        for (int y = g.y + g.altura / 3; y < g.y + 2 * g.altura / 3; y += 8) {
            const QColor c = ecra.pixelColor(x, y);
            // The three channels are summed, so a grey of 30, 30, 30 still counts as black and 31,
            // 31, 31 does not.
            vivos += c.red() + c.green() + c.blue() > 90 ? 1 : 0;
        }
    }
    return vivos;
}

QString lerCodigoQr(const QImage &imagem) {
    QTemporaryDir pasta;
    const QString ficheiro = pasta.path() + QStringLiteral("/qr.png");
    if (imagem.isNull() || !imagem.save(ficheiro)) {
        return {};
    }
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), ficheiro});
    if (!zbar.waitForFinished(20000)) {
        return {};
    }
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

} // namespace zuna::teste
