/*
 * Draws a round avatar into a painted item, from a profile map and an optional replacement id.
 * Both setters lead to atualizar(), which works out the appearance, decodes its picture and then
 * asks for a repaint. The decoded image is kept between paints together with a key of source and
 * width, so painting does no decoding and a resize or a new pixel ratio decodes again only when
 * that key changes.
 */
#include "ui/perfis/pintura_avatar.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSvgRenderer>

namespace zuna {

namespace {
// The resource path of an address as QML writes it ("qrc:/x" → ":/x").
QString caminhoRecurso(const QString &fonte) {
    // QImageReader and QSvgRenderer open file names, not URLs. Dropping three characters leaves
    // the colon, which is what marks a Qt resource path.
    return fonte.startsWith(QLatin1String("qrc:")) ? fonte.mid(3) : fonte;
}
} // namespace

PinturaAvatar::PinturaAvatar(QQuickItem *pai) : QQuickPaintedItem(pai) {
    setAntialiasing(true);
    // The item usually has no size or window yet: this sets the appearance for no profile, and the
    // picture waits for geometryChange().
    atualizar();
}

void PinturaAvatar::definirPerfil(const QVariant &perfil) {
    // Setting an equal value again stops here, so a binding that is re-evaluated neither decodes
    // nor emits mudou().
    if (perfil == perfil_) {
        return;
    }
    perfil_ = perfil;
    atualizar();
}

void PinturaAvatar::definirIdAvatar(const QString &id) {
    if (id == idAvatar_) {
        return;
    }
    idAvatar_ = id;
    atualizar();
}

QString PinturaAvatar::tipo() const {
    switch (aparencia_.tipo) {
    case AparenciaAvatar::Tipo::imagem3d: return QStringLiteral("3d");
    case AparenciaAvatar::Tipo::ilustracao: return QStringLiteral("ilustracao");
    case AparenciaAvatar::Tipo::letra: return QStringLiteral("letra");
    }
    return QString();
}

void PinturaAvatar::atualizar() {
    // The order matters: descodificar() reads the new appearance, and listeners of mudou() may
    // read larguraDescodificada, which is right only after decoding.
    aparencia_ = aparenciaAvatar(perfilDeMapa(perfil_), idAvatar_);
    descodificar();
    Q_EMIT mudou();
    update();
}

void PinturaAvatar::descodificar() {
    const double razao = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // The shorter side is the circle's diameter: an item of 100 by 60 asks for the width of a 60
    // circle.
    const int largura = larguraDescodificacaoAvatar(std::min(width(), height()), razao);
    const QString chave = aparencia_.fonte + QLatin1Char('@') + QString::number(largura);
    if (aparencia_.tipo == AparenciaAvatar::Tipo::letra || width() <= 0) {
        imagem_ = QImage();
        // The key goes with the image; if it stayed, coming back to the same picture at the same
        // width would match it and leave nothing to draw.
        fonteDescodificada_.clear();
        return;
    }
    if (chave == fonteDescodificada_) {
        return;
    }
    // The key is stored before reading, so a picture that fails to load is not tried again until
    // its source or width changes.
    fonteDescodificada_ = chave;
    const QString caminho = caminhoRecurso(aparencia_.fonte);
    if (aparencia_.tipo == AparenciaAvatar::Tipo::imagem3d) {
        QImageReader leitor(caminho);
        // Must be set before read(), so that the picture comes out at the target size.
        leitor.setScaledSize(QSize(largura, largura));
        imagem_ = leitor.read();
    } else {
        QSvgRenderer svg(caminho);
        imagem_ = QImage(largura, largura, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels; clear ones let the gradient show around the
        // illustration.
        imagem_.fill(Qt::transparent);
        QPainter p(&imagem_);
        svg.render(&p, QRectF(0, 0, largura, largura));
    }
    // A picture that cannot be read leaves the disc and its fill: nothing else is wrong.
}

void PinturaAvatar::paint(QPainter *pintor) {
    const double d = std::min(width(), height());
    // The circle is centred in the item: at 100 by 60 the box is 60 wide and starts at x 20, y 0.
    const QRectF caixa((width() - d) / 2, (height() - d) / 2, d, d);
    pintor->setRenderHint(QPainter::Antialiasing);
    pintor->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circulo;
    circulo.addEllipse(caixa);
    pintor->setClipPath(circulo);
    if (aparencia_.tipo == AparenciaAvatar::Tipo::imagem3d) {
        pintor->fillRect(caixa, QColor(0xDC, 0xCF, 0xF6));
    } else {
        QLinearGradient gradiente(caixa.topLeft(), caixa.bottomRight());
        gradiente.setColorAt(0, QColor(aparencia_.corInicio));
        gradiente.setColorAt(1, QColor(aparencia_.corFim));
        pintor->fillRect(caixa, gradiente);
    }
    if (!imagem_.isNull()) {
        pintor->drawImage(caixa, imagem_);
    } else if (aparencia_.tipo == AparenciaAvatar::Tipo::letra) {
        QFont fonte(QStringLiteral("Bebas Neue"));
        // The family comes in several weights down to a hairline: ask for the full one.
        fonte.setWeight(QFont::Bold);
        // QFont needs a pixel size above zero, hence the floor of 1 for tiny items. A circle of 60
        // gives 25.2, so 25 pixels.
        fonte.setPixelSize(std::max(1, qRound(0.42 * d)));
        pintor->setFont(fonte);
        pintor->setPen(QColor(aparencia_.corLetra));
        pintor->drawText(caixa, Qt::AlignCenter, aparencia_.letra);
    }
}

void PinturaAvatar::geometryChange(const QRectF &nova, const QRectF &antiga) {
    QQuickPaintedItem::geometryChange(nova, antiga);
    // A mere move keeps the decoded picture; only a new size can change the width it needs.
    if (nova.size() != antiga.size()) {
        descodificar();
        Q_EMIT mudou();
    }
}

void PinturaAvatar::itemChange(ItemChange mudanca, const ItemChangeData &dados) {
    QQuickPaintedItem::itemChange(mudanca, dados);
    // Another window can bring another pixel ratio, just as a change of ratio in the same window
    // does.
    if (mudanca == ItemDevicePixelRatioHasChanged || mudanca == ItemSceneChange) {
        descodificar();
        update();
    }
}

} // namespace zuna
