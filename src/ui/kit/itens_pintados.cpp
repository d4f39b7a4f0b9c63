/*
 * Paints the brand's own shapes for Qt Quick in two ways. The symbol, the button fill and the
 * button glow are painted items whose `paint` works out the geometry and hands the drawing to the
 * shared painting functions. The background is a scene graph item instead: size and glow changes
 * set `porPintar_` and call `update()`, and the next `updatePaintNode` paints a small picture,
 * uploads it as a texture and clears the flag.
 */
#include "ui/kit/itens_pintados.h"

#include "ui/kit/pintura_marca.h"
#include "ui/kit/trocar_valor.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QtMath>
#include <algorithm>
#include <memory>

namespace zuna {

SimboloMarca::SimboloMarca(QQuickItem *pai) : QQuickPaintedItem(pai) {
    setAntialiasing(true);
    setImplicitSize(tamanho_, tamanho_);
}

void SimboloMarca::definirTamanho(qreal tamanho) {
    if (tamanho_ != tamanho) {
        tamanho_ = tamanho;
        setImplicitSize(tamanho, tamanho);
        update();
        Q_EMIT tamanhoMudou();
    }
}

void SimboloMarca::paint(QPainter *pintor) { pintarSimboloMarca(*pintor, std::min(width(), height())); }

PintorFundoEcra::PintorFundoEcra(QQuickItem *pai) : QQuickItem(pai) {
    // Without this flag the scene graph does not call `updatePaintNode` for the item.
    setFlag(ItemHasContents, true);
}

void PintorFundoEcra::definirBrilhoFundo(bool valor) {
    trocarEAvisar(this, brilhoFundo_, valor, &PintorFundoEcra::brilhoFundoMudou, [this] {
        porPintar_ = true;
        update();
    });
}

void PintorFundoEcra::geometryChange(const QRectF &nova, const QRectF &antiga) {
    QQuickItem::geometryChange(nova, antiga);
    // A move alone keeps the picture.
    if (nova.size() != antiga.size()) {
        porPintar_ = true;
        update();
    }
}

QImage PintorFundoEcra::pintar(QSizeF tamanho, qreal escala, bool brilhoFundo) {
    // Rounded up and at least 1, since a zero-sized QImage is null: 1001 units at 0.25 give 251
    // pixels. `tamanho` must not be empty, because the scale below divides by it.
    const QSize pixeis(std::max(1, qCeil(tamanho.width() * escala)),
                       std::max(1, qCeil(tamanho.height() * escala)));
    QImage imagem(pixeis, QImage::Format_RGB32);
    QPainter pintor(&imagem);
    // The picture's pixels cover the whole item, the last column and row included.
    pintor.scale(pixeis.width() / tamanho.width(), pixeis.height() / tamanho.height());
    pintarFundoEcra(pintor, QRectF(QPointF(0, 0), tamanho), brilhoFundo);
    return imagem;
}

namespace {

// The background's picture and the node that shows it; the picture goes with
// the node, and a new one takes the place of the last.
struct NoFundo : QSGNode {
    QSGImageNode *imagem = nullptr;
    std::unique_ptr<QSGTexture> textura;
};

} // namespace

QSGNode *PintorFundoEcra::updatePaintNode(QSGNode *anterior, UpdatePaintNodeData *) {
    auto *no = static_cast<NoFundo *>(anterior);
    if (width() <= 0 || height() <= 0 || !window()) {
        delete no;
        return nullptr;
    }
    if (!no) {
        no = new NoFundo;
        no->imagem = window()->createImageNode();
        no->imagem->setFiltering(QSGTexture::Linear);
        no->appendChildNode(no->imagem);
        // A new node has no texture, even when an earlier node already used up the flag.
        porPintar_ = true;
    }
    if (porPintar_) {
        porPintar_ = false;
        // At a device ratio of 2 this is 0.5, so an item 1920 wide is painted 960 pixels wide.
        const qreal escala = window()->effectiveDevicePixelRatio() / kReducao;
        std::unique_ptr<QSGTexture> nova(
            window()->createTextureFromImage(pintar(size(), escala, brilhoFundo_)));
        // The node gets the new texture before the move below frees the old one, so it does not
        // point at a deleted texture.
        no->imagem->setTexture(nova.get());
        no->textura = std::move(nova);
    }
    no->imagem->setRect(boundingRect());
    return no;
}

PreenchimentoBotao::PreenchimentoBotao(QQuickItem *pai) : QQuickPaintedItem(pai) {
    setAntialiasing(true);
    // QML writes these MEMBER properties directly, with no setter to ask for a repaint, so their
    // shared signal does it.
    connect(this, &PreenchimentoBotao::mudou, this, [this] { update(); });
}

void PreenchimentoBotao::paint(QPainter *pintor) {
    const auto estilo = static_cast<EstiloBotao>(std::clamp(estilo_, 0, 2));
    pintarPreenchimentoBotao(*pintor, QRectF(0, 0, width(), height()), estilo, pilula_,
                             progresso_ > 0 ? std::optional<double>(progresso_) : std::nullopt);
}

SombraBotao::SombraBotao(QQuickItem *pai) : QQuickPaintedItem(pai) {
    connect(this, &SombraBotao::mudou, this, [this] { update(); });
}

void SombraBotao::paint(QPainter *pintor) {
    const QRectF area(0, 0, width(), height());
    // For an item of 248 by 96 the button is 200 by 48 at (24, 30), which leaves 18 below it, the
    // blur passed further down.
    const QRectF botao = area.adjusted(margem(), margem(), -margem(), -margem()).translated(0, 6);
    QColor cor(QStringLiteral("#2B7CE9"));
    cor.setAlphaF(0.30F);
    pintarSombraSuave(*pintor, area, botao, raio_, cor, 18);
}

} // namespace zuna
