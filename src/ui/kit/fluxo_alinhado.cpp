/*
 * Lays visible children out in rows during updatePolish, which Qt Quick runs before the next frame
 * once polish() has been called. The setters, a width change, and a child that is added, removed,
 * resized, shown or hidden only ask for that pass, so many changes within one frame cost a single
 * layout. The pass writes child positions and the implicit size; it leaves the children's own
 * sizes alone.
 */
#include "ui/kit/fluxo_alinhado.h"

#include "ui/kit/trocar_valor.h"

#include <algorithm>
#include <vector>

namespace zuna {

FluxoAlinhado::FluxoAlinhado(QQuickItem *pai) : QQuickItem(pai) {}

void FluxoAlinhado::definirEspaco(qreal espaco) {
    trocarEAvisar(this, espaco_, espaco, &FluxoAlinhado::espacoMudou, [this] { polish(); });
}

void FluxoAlinhado::definirAlinhamento(int alinhamento) {
    trocarEAvisar(this, alinhamento_, alinhamento, &FluxoAlinhado::alinhamentoMudou, [this] { polish(); });
}

void FluxoAlinhado::geometryChange(const QRectF &nova, const QRectF &antiga) {
    QQuickItem::geometryChange(nova, antiga);
    // Only the width decides where lines break. Reacting to height as well would schedule another
    // pass whenever the implicit height set by updatePolish resized the item.
    if (nova.width() != antiga.width()) {
        polish();
    }
}

void FluxoAlinhado::itemChange(ItemChange mudanca, const ItemChangeData &dados) {
    QQuickItem::itemChange(mudanca, dados);
    if (mudanca == ItemChildAddedChange) {
        connect(dados.item, &QQuickItem::widthChanged, this, &QQuickItem::polish);
        connect(dados.item, &QQuickItem::heightChanged, this, &QQuickItem::polish);
        connect(dados.item, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
        polish();
    } else if (mudanca == ItemChildRemovedChange) {
        // Drops the connections made when the child was added, so an item moved to another parent
        // stops asking for passes here.
        disconnect(dados.item, nullptr, this, nullptr);
        polish();
    }
}

void FluxoAlinhado::updatePolish() {
    std::vector<QQuickItem *> itens;
    for (QQuickItem *filho : childItems()) {
        // A Repeater sits among the items it makes but takes no place.
        if (filho->isVisible() && !filho->inherits("QQuickRepeater")) {
            itens.push_back(filho);
        }
    }
    const qreal largura = width();
    qreal y = 0;
    qreal alturaTotal = 0;
    qreal larguraMaxima = 0;
    size_t i = 0;
    while (i < itens.size()) {
        // One line: as many items as fit (at least one).
        size_t fim = i;
        qreal ocupado = 0;
        qreal alturaLinha = 0;
        while (fim < itens.size()) {
            // The gap counts only between items. With espaco_ 10, a width of 100 and three items
            // of 40, the line grows to 40, then 90; the third would make 140, so it starts a new
            // line.
            const qreal extra = (fim == i ? 0 : espaco_) + itens[fim]->width();
            if (fim > i && ocupado + extra > largura) {
                break;
            }
            ocupado += extra;
            alturaLinha = std::max(alturaLinha, itens[fim]->height());
            ++fim;
        }
        qreal x = 0;
        if (alinhamento_ & Qt::AlignHCenter) {
            x = (largura - ocupado) / 2;
        } else if (alinhamento_ & Qt::AlignRight) {
            x = largura - ocupado;
        }
        for (size_t k = i; k < fim; ++k) {
            itens[k]->setPosition({x, y});
            x += itens[k]->width() + espaco_;
        }
        larguraMaxima = std::max(larguraMaxima, ocupado);
        // Taken before the gap is added to y, so no gap trails the last line.
        alturaTotal = y + alturaLinha;
        y += alturaLinha + espaco_;
        i = fim;
    }
    setImplicitSize(larguraMaxima, alturaTotal);
}

} // namespace zuna
