// The reseller's cover band when it has no picture: a diagonal gradient from
// the top-left to the bottom-right corner (cyan, blue at 0.45, pink).
#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace zuna {

class Q_DECL_EXPORT GradienteCapa : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit GradienteCapa(QQuickItem *parent = nullptr);
    void paint(QPainter *pintor) override;
};

} // namespace zuna
