#include "ui/kit/codigo_qr.h"

#include <QPainter>
#include <memory>
#include <qrencode.h>

namespace zuna {

CodigoQr::CodigoQr(QQuickItem *pai) : QQuickPaintedItem(pai) {
    setAntialiasing(false);
}

void CodigoQr::definirTexto(const QString &texto) {
    if (texto == texto_) {
        return;
    }
    texto_ = texto;
    matriz_ = matriz(texto);
    Q_EMIT textoMudou();
    update();
}

QImage CodigoQr::matriz(const QString &texto) {
    if (texto.isEmpty()) {
        return {};
    }
    const QByteArray utf8 = texto.toUtf8();
    // Version 0 lets the library pick the smallest version that holds the text.
    std::unique_ptr<QRcode, void (*)(QRcode *)> codigo(
        QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), QRcode_free);
    if (!codigo) {
        return {};
    }
    const int lado = codigo->width + 2 * zonaSilencio;
    QImage imagem(lado, lado, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    for (int y = 0; y < codigo->width; ++y) {
        for (int x = 0; x < codigo->width; ++x) {
            // Bit 0 of each byte says whether the module is dark.
            if (codigo->data[y * codigo->width + x] & 1) {
                imagem.setPixel(x + zonaSilencio, y + zonaSilencio, qRgb(0, 0, 0));
            }
        }
    }
    return imagem;
}

void CodigoQr::paint(QPainter *pintor) {
    pintor->fillRect(QRectF(0, 0, width(), height()), Qt::white);
    if (matriz_.isNull()) {
        return;
    }
    // Whole pixels per module keep the squares crisp; the rest is white margin.
    const int lado = static_cast<int>(std::min(width(), height()));
    const int modulo = std::max(1, lado / matriz_.width());
    const int desenho = modulo * matriz_.width();
    const int x0 = static_cast<int>((width() - desenho) / 2);
    const int y0 = static_cast<int>((height() - desenho) / 2);
    pintor->setRenderHint(QPainter::SmoothPixmapTransform, false);
    pintor->drawImage(QRect(x0, y0, desenho, desenho), matriz_);
}

} // namespace zuna
