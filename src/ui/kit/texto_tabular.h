// One line of text whose digits all take the width of the widest digit,
// centred in it, so figures line up and do not jitter as they change (the
// toolkit here cannot switch a font's tabular figures on). The rest of the text
// keeps its own widths. One painted item per line: a list of thousands of
// numbered rows builds its visible rows without a text item per character.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QFontMetricsF;

namespace zuna {

// Where each piece of a line goes: a digit in its cell, or a run of other characters.
struct DisposicaoTabular {
    struct Pedaco {
        QString texto;
        qreal x = 0;
    };
    QList<Pedaco> pedacos;
    qreal largura = 0;
};
DisposicaoTabular disporTabular(const QString &texto, const QFontMetricsF &medida);

class Q_DECL_EXPORT TextoTabular : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString texto READ texto WRITE definirTexto NOTIFY textoMudou)
    Q_PROPERTY(QColor cor READ cor WRITE definirCor NOTIFY corMudou)
    Q_PROPERTY(qreal tamanho READ tamanho WRITE definirTamanho NOTIFY fonteMudou)
    Q_PROPERTY(int peso READ peso WRITE definirPeso NOTIFY fonteMudou)
    // The body font unless given.
    Q_PROPERTY(QString familia READ familia WRITE definirFamilia NOTIFY fonteMudou)
    // The width of one digit's cell.
    Q_PROPERTY(qreal celula READ celula NOTIFY fonteMudou)
public:
    explicit TextoTabular(QQuickItem *pai = nullptr);

    QString texto() const { return texto_; }
    void definirTexto(const QString &texto);
    QColor cor() const { return cor_; }
    void definirCor(const QColor &cor);
    qreal tamanho() const { return tamanho_; }
    void definirTamanho(qreal tamanho);
    int peso() const { return peso_; }
    void definirPeso(int peso);
    QString familia() const { return familia_; }
    void definirFamilia(const QString &familia);
    qreal celula() const { return celula_; }

    void paint(QPainter *pintor) override;

Q_SIGNALS:
    void textoMudou();
    void corMudou();
    void fonteMudou();

private:
    void dispor();

    QString texto_;
    QColor cor_;
    qreal tamanho_ = 14;
    int peso_ = QFont::Normal;
    QString familia_;
    QFont fonte_;
    qreal celula_ = 0;
    qreal ascendente_ = 0;
    DisposicaoTabular disposicao_;
};

} // namespace zuna
