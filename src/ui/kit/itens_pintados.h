// Qt Quick items that paint what Qt Quick's own shapes cannot: the brand
// symbol, the screen background's elliptical radial glows and the buttons'
// diagonal and progress gradients.
#pragma once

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

// The branded background, filling the item.
class Q_DECL_EXPORT PintorFundoEcra : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool brilhoFundo READ brilhoFundo WRITE definirBrilhoFundo NOTIFY brilhoFundoMudou)
public:
    explicit PintorFundoEcra(QQuickItem *pai = nullptr);
    bool brilhoFundo() const { return brilhoFundo_; }
    void definirBrilhoFundo(bool valor);
    void paint(QPainter *pintor) override;
Q_SIGNALS:
    void brilhoFundoMudou();

private:
    bool brilhoFundo_ = false;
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
