/*
 * Lays out and paints one line of text with every ASCII digit in a cell as wide as the widest one.
 * The setters store a value through trocarEAvisar; those that affect geometry call dispor, which
 * rebuilds the font, the pieces and the implicit size. paint then only draws the stored pieces, so
 * anything that moves text has to go through dispor first.
 */
#include "ui/kit/texto_tabular.h"

#include "ui/kit/tema.h"
#include "ui/kit/trocar_valor.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace zuna {

namespace {
bool digito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Measured for each font, since the widest digit differs between faces and weights.
qreal celulaDe(const QFontMetricsF &medida) {
    qreal celula = 0;
    for (char c = '0'; c <= '9'; ++c) {
        celula = std::max(celula, medida.horizontalAdvance(QLatin1Char(c)));
    }
    return celula;
}
} // namespace

DisposicaoTabular disporTabular(const QString &texto, const QFontMetricsF &medida) {
    DisposicaoTabular d;
    const qreal celula = celulaDe(medida);
    qsizetype i = 0;
    while (i < texto.size()) {
        if (digito(texto[i])) {
            const QString c(texto[i]);
            // Centres the digit in its cell: with a cell of 10 and a digit 6 wide, it starts 2
            // past the current width, and the line still grows by 10.
            d.pedacos.append({c, d.largura + (celula - medida.horizontalAdvance(c)) / 2});
            d.largura += celula;
            ++i;
            continue;
        }
        // A run of other characters stays whole, so pairs and marks shape as one.
        qsizetype fim = i;
        // The first character is already known not to be a digit, so the run holds at least one
        // character and the outer loop always advances.
        while (fim < texto.size() && !digito(texto[fim])) {
            ++fim;
        }
        const QString corrida = texto.mid(i, fim - i);
        d.pedacos.append({corrida, d.largura});
        d.largura += medida.horizontalAdvance(corrida);
        i = fim;
    }
    return d;
}

TextoTabular::TextoTabular(QQuickItem *pai) : QQuickPaintedItem(pai) {
    static const QColor corPadrao = Tema().textoPrincipal;
    static const QString familiaPadrao = Tema().fonteCorpo;
    cor_ = corPadrao;
    familia_ = familiaPadrao;
    dispor();
}

void TextoTabular::definirTexto(const QString &texto) {
    trocarEAvisar(this, texto_, texto, &TextoTabular::textoMudou, [this] { dispor(); });
}

void TextoTabular::definirCor(const QColor &cor) {
    // Colour moves nothing, so a repaint is enough and the layout is kept.
    trocarEAvisar(this, cor_, cor, &TextoTabular::corMudou, [this] { update(); });
}

void TextoTabular::definirTamanho(qreal tamanho) {
    trocarEAvisar(this, tamanho_, tamanho, &TextoTabular::fonteMudou, [this] { dispor(); });
}

void TextoTabular::definirPeso(int peso) {
    trocarEAvisar(this, peso_, peso, &TextoTabular::fonteMudou, [this] { dispor(); });
}

void TextoTabular::definirFamilia(const QString &familia) {
    trocarEAvisar(this, familia_, familia, &TextoTabular::fonteMudou, [this] { dispor(); });
}

void TextoTabular::dispor() {
    fonte_ = QFont(familia_);
    // Qt needs a pixel size above zero and a weight from 1 to 1000, so values outside are pulled
    // in: a size of 0.3 rounds to 0 and becomes 1.
    fonte_.setPixelSize(std::max(1, qRound(tamanho_)));
    fonte_.setWeight(static_cast<QFont::Weight>(std::clamp(peso_, 1, 1000)));
    const QFontMetricsF medida(fonte_);
    celula_ = celulaDe(medida);
    ascendente_ = medida.ascent();
    disposicao_ = disporTabular(texto_, medida);
    setImplicitSize(disposicao_.largura, medida.ascent() + medida.descent());
    setBaselineOffset(ascendente_);
    update();
}

void TextoTabular::paint(QPainter *pintor) {
    pintor->setRenderHint(QPainter::TextAntialiasing);
    pintor->setFont(fonte_);
    pintor->setPen(cor_);
    for (const auto &pedaco : disposicao_.pedacos) {
        // drawText takes the baseline as its y, hence the ascent rather than 0.
        pintor->drawText(QPointF(pedaco.x, ascendente_), pedaco.texto);
    }
}

} // namespace zuna
