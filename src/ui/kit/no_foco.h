// A focus node: a label and the item that carries it once built. A request for
// focus on a node whose item is not built yet waits for that item (the last
// request wins), so collections can focus items that their views build lazily.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zuna {

class Q_DECL_EXPORT NoFoco : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString rotulo READ rotulo WRITE definirRotulo NOTIFY rotuloMudou)
    Q_PROPERTY(QQuickItem *item READ item NOTIFY itemMudou)
public:
    explicit NoFoco(QObject *pai = nullptr);
    NoFoco(const QString &rotulo, QObject *pai);
    ~NoFoco() override;

    QString rotulo() const { return rotulo_; }
    void definirRotulo(const QString &rotulo);
    QQuickItem *item() const { return item_; }

    // The node has focus or contains it.
    Q_INVOKABLE bool temFoco() const;
    Q_INVOKABLE void pedirFoco();

    // Called by the focusable component that carries this node.
    Q_INVOKABLE void ligar(QQuickItem *item);
    Q_INVOKABLE void desligar(QQuickItem *item);
    // The item was pressed by a pointer (it takes the focus with that press).
    void avisarToque() { Q_EMIT tocado(); }

Q_SIGNALS:
    void rotuloMudou();
    void itemMudou();
    void tocado();

private:
    QString rotulo_;
    QPointer<QQuickItem> item_;
};

} // namespace zuna
