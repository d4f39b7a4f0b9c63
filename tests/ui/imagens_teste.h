#pragma once

// Pictures for the screenshot tests: a gradient whose colours come from the
// asked path, served over HTTP on 127.0.0.1 so pages show real artwork.

#include <QBuffer>
#include <QHttpServer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSize>
#include <QTcpServer>
#include <QUrl>
#include <functional>

namespace zuna::teste {

inline QByteArray imagemGradiente(const QString &caminho, QSize tamanho) {
    QImage img(tamanho, QImage::Format_RGB32);
    const uint semente = qHash(caminho);
    QLinearGradient g(0, 0, img.width(), img.height());
    g.setColorAt(0, QColor::fromHsv(int(semente % 360), 160, 200));
    g.setColorAt(1, QColor::fromHsv(int((semente / 7) % 360), 200, 60));
    QPainter p(&img);
    p.fillRect(img.rect(), g);
    p.end();
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// Answers every path with a PNG of the size `tamanho` gives for it.
struct ServidorImagens {
    using Tamanho = std::function<QSize(const QString &caminho)>;
    QHttpServer servidor;
    QTcpServer *tcp = new QTcpServer(&servidor);
    explicit ServidorImagens(Tamanho tamanho) {
        servidor.route("/<arg>", [tamanho = std::move(tamanho)](const QUrl &url) {
            return QHttpServerResponse("image/png", imagemGradiente(url.path(), tamanho(url.path())));
        });
        tcp->listen(QHostAddress::LocalHost, 0);
        servidor.bind(tcp);
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(tcp->serverPort()); }
};

} // namespace zuna::teste
