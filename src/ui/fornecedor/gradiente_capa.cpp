/*
 * Fills the whole item with a three-stop gradient and asks for a repaint when its width or height
 * changes, because the gradient's end point is worked out from the current size while painting.
 */
#include "ui/fornecedor/gradiente_capa.h"

#include <QLinearGradient>
#include <QPainter>

namespace zuna {

GradienteCapa::GradienteCapa(QQuickItem *parent) : QQuickPaintedItem(parent) {
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void GradienteCapa::paint(QPainter *pintor) {
    QLinearGradient g(QPointF(0, 0), QPointF(width(), height()));
    g.setColorAt(0, QColor(0x22, 0xD3, 0xEE));
    g.setColorAt(0.45, QColor(0x2B, 0x7C, 0xE9));
    g.setColorAt(1, QColor(0xEC, 0x1F, 0x9B));
    pintor->fillRect(QRectF(0, 0, width(), height()), g);
}

} // namespace zuna
