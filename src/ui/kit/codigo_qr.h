// A QR code drawn by the interface: black square modules on white, the version
// chosen for the text, error correction level L, centred in the item with a
// quiet zone around it so a phone camera finds it.
#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace zuna {

class Q_DECL_EXPORT CodigoQr : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString texto READ texto WRITE definirTexto NOTIFY textoMudou)
    // Modules per side with the quiet zone; 0 while there is nothing to draw.
    Q_PROPERTY(int modulos READ modulos NOTIFY textoMudou)
public:
    // Modules of white around the code on every side.
    static constexpr int zonaSilencio = 4;

    explicit CodigoQr(QQuickItem *pai = nullptr);
    QString texto() const { return texto_; }
    void definirTexto(const QString &texto);
    int modulos() const { return matriz_.isNull() ? 0 : matriz_.width(); }
    void paint(QPainter *pintor) override;

    // The code of `texto` as one pixel per module (black on white, quiet zone
    // included); null for an empty text or one too long for a QR code.
    static QImage matriz(const QString &texto);

Q_SIGNALS:
    void textoMudou();

private:
    QString texto_;
    QImage matriz_;
};

} // namespace zuna
