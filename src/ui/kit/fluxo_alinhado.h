// Lays its children out left to right, wrapping onto new lines, with a gap
// between items and between lines, and each line aligned left, centred or
// right (Qt Quick's Flow cannot align its lines).
#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace zuna {

class Q_DECL_EXPORT FluxoAlinhado : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal espaco READ espaco WRITE definirEspaco NOTIFY espacoMudou)
    // Qt.AlignLeft, Qt.AlignHCenter or Qt.AlignRight.
    Q_PROPERTY(int alinhamento READ alinhamento WRITE definirAlinhamento NOTIFY alinhamentoMudou)
public:
    explicit FluxoAlinhado(QQuickItem *pai = nullptr);

    qreal espaco() const { return espaco_; }
    void definirEspaco(qreal espaco);
    int alinhamento() const { return alinhamento_; }
    void definirAlinhamento(int alinhamento);

Q_SIGNALS:
    void espacoMudou();
    void alinhamentoMudou();

protected:
    void updatePolish() override;
    void itemChange(ItemChange mudanca, const ItemChangeData &dados) override;
    void geometryChange(const QRectF &nova, const QRectF &antiga) override;

private:
    qreal espaco_ = 0;
    int alinhamento_ = Qt::AlignLeft;
};

} // namespace zuna
