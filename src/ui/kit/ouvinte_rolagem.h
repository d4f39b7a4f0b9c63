// An item that hears how far the views inside it have scrolled: the kit's
// vertical scrollers tell the nearest one above them (`Foco.avisarRolagem`),
// so a frame can react to its content's scrolling without knowing the views.
#pragma once

#include <QQuickItem>

namespace zuna {

class Q_DECL_EXPORT OuvinteRolagem : public QQuickItem {
    Q_OBJECT
public:
    using QQuickItem::QQuickItem;
    // A view inside scrolled to `deslocamento` along its axis (vertical or not).
    virtual void aoRolar(bool vertical, double deslocamento) = 0;
};

} // namespace zuna
