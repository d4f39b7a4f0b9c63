// Qt Quick items that paint what Qt Quick's own shapes cannot: the brand
// symbol, the screen background's elliptical radial glows and the buttons'
// diagonal and progress gradients.
#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace zuna {

// The brand symbol in a square of side `tamanho`.
class Q_DECL_EXPORT SimboloMarca : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal tamanho READ tamanho WRITE definirTamanho NOTIFY tamanhoMudou)
public:
    explicit SimboloMarca(QQuickItem *pai = nullptr);
    qreal tamanho() const { return tamanho_; }
    void definirTamanho(qreal tamanho);
    void paint(QPainter *pintor) override;
Q_SIGNALS:
    void tamanhoMudou();

private:
    qreal tamanho_ = 34;
};

// The branded background, filling the item. Its glows are soft gradients with
// nothing sharp in them, so they are painted at a quarter of the item's
// resolution and stretched smoothly: a full-window painted item held the
// window's pixels twice over for every screen, for no visible difference.
class Q_DECL_EXPORT PintorFundoEcra : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool brilhoFundo READ brilhoFundo WRITE definirBrilhoFundo NOTIFY brilhoFundoMudou)
public:
    // Device pixels of the item per pixel painted, along each side.
    static constexpr int kReducao = 4;

    explicit PintorFundoEcra(QQuickItem *pai = nullptr);
    bool brilhoFundo() const { return brilhoFundo_; }
    void definirBrilhoFundo(bool valor);
    // The background of `tamanho` (item units) painted at `escala` pixels per unit.
    static QImage pintar(QSizeF tamanho, qreal escala, bool brilhoFundo);
Q_SIGNALS:
    void brilhoFundoMudou();

protected:
    QSGNode *updatePaintNode(QSGNode *anterior, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &nova, const QRectF &antiga) override;

private:
    bool brilhoFundo_ = false;
    // The painted picture no longer matches the item's size or glow.
    bool porPintar_ = true;
};

// A button's fill and border; `progresso` ≤ 0 means none.
class Q_DECL_EXPORT PreenchimentoBotao : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int estilo MEMBER estilo_ NOTIFY mudou)
    Q_PROPERTY(bool pilula MEMBER pilula_ NOTIFY mudou)
    Q_PROPERTY(qreal progresso MEMBER progresso_ NOTIFY mudou)
public:
    explicit PreenchimentoBotao(QQuickItem *pai = nullptr);
    void paint(QPainter *pintor) override;
Q_SIGNALS:
    void mudou();

private:
    int estilo_ = 0;
    bool pilula_ = false;
    qreal progresso_ = -1;
};

// The primary button's glow: #2B7CE9 at 30%, 6 down, blur 18. The item covers
// the button plus `margem` on every side.
class Q_DECL_EXPORT SombraBotao : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal raio MEMBER raio_ NOTIFY mudou)
    Q_PROPERTY(qreal margem READ margem CONSTANT)
public:
    explicit SombraBotao(QQuickItem *pai = nullptr);
    static qreal margem() { return 24; }
    void paint(QPainter *pintor) override;
Q_SIGNALS:
    void mudou();

private:
    qreal raio_ = 8;
};

} // namespace zuna
