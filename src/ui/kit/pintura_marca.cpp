/*
 * Paints the brand's look with QPainter: the symbol, the screen background, button fills and soft
 * shadows, plus the colours and names of the button styles. Glows start as circular gradients that
 * TransformacaoElipse::para stretches into ellipses placed by alignment. The button painter takes
 * its colours from aspetoBotao and swaps in a gradient for the primary style. Shadows are built
 * off screen as an alpha mask, blurred, tinted and then drawn. Nothing is kept between calls, and
 * painter settings changed on the way are restored.
 */
#include "ui/kit/pintura_marca.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace zuna {

// Gives the transform that turns a circle of radius r (half the shorter side) around the aligned
// point into an ellipse with half-axes fatorH × width and fatorV × height. In a 200 × 100 box with
// fatorH 0.5, r is 50 and sx is 2, so the half-width is 100. The translation c × (1 - s) keeps the
// centre where it was. A box without area gives none, as r divides below.
std::optional<QTransform> TransformacaoElipse::para(const QRectF &caixa) const {
    const double r = std::min(caixa.width(), caixa.height()) / 2.0;
    if (!(r > 0)) {
        return std::nullopt;
    }
    const double sx = fatorH * caixa.width() / r;
    const double sy = fatorV * caixa.height() / r;
    const QPointF c = pontoAlinhamento(caixa, centro);
    return QTransform(sx, 0, 0, sy, c.x() * (1 - sx), c.y() * (1 - sy));
}

// Alignment runs from -1 to 1 on each axis, with 0 at the centre: in a 200 × 100 box at the
// origin, (0, -1) is the point (100, 0). Values beyond that range land outside the box.
QPointF pontoAlinhamento(const QRectF &caixa, QPointF alinhamento) {
    return {caixa.center().x() + alinhamento.x() * caixa.width() / 2.0,
            caixa.center().y() + alinhamento.y() * caixa.height() / 2.0};
}

namespace {

using Paragens = std::initializer_list<std::pair<double, QColor>>;

// Needs at least one point, as the first is read unchecked. The gradient spans the outline's own
// width, and the stroke reuses it to round the corners, growing the shape by half of `largura` on
// each side.
void pintarTriangulo(QPainter &p, std::initializer_list<QPointF> pontos, Paragens paragens, double largura,
                     double opacidade) {
    QPainterPath caminho;
    auto it = pontos.begin();
    caminho.moveTo(*it);
    for (++it; it != pontos.end(); ++it) {
        caminho.lineTo(*it);
    }
    caminho.closeSubpath();
    const QRectF limites = caminho.boundingRect();
    QLinearGradient gradiente(limites.left(), 0, limites.right(), 0);
    for (const auto &[posicao, cor] : paragens) {
        gradiente.setColorAt(posicao, cor);
    }
    p.save();
    p.setOpacity(opacidade);
    p.fillPath(caminho, gradiente);
    p.strokePath(caminho, QPen(QBrush(gradiente), largura, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.restore();
}

// The short clockwise (on screen) arc from `inicio` to `fim` on a circle of radius r.
QPainterPath arcoHorario(QPointF inicio, QPointF fim, double r) {
    const QPointF meio = (inicio + fim) / 2.0;
    const QPointF corda = fim - inicio;
    const double d = std::hypot(corda.x(), corda.y());
    // The max absorbs a chord slightly longer than the diameter, which would otherwise put a
    // negative number under the root. The two ends must differ, since d divides next.
    const double h = std::sqrt(std::max(0.0, r * r - d * d / 4.0));
    const QPointF perpendicular(-corda.y() / d, corda.x() / d);
    QPointF centro = meio + perpendicular * h;
    auto cruz = [&](QPointF c) {
        const QPointF a = inicio - c;
        const QPointF b = fim - c;
        return a.x() * b.y() - a.y() * b.x();
    };
    // Two centres fit the chord. With y pointing down, a positive cross product means the short
    // turn from start to end is clockwise. From (400, 211) to (400, 301) with r 60, h is about
    // 39.7 and the centre (360.3, 256) passes, so the arc bulges right.
    if (cruz(centro) <= 0) {
        centro = meio - perpendicular * h;
    }
    // Qt's angles run counter-clockwise on screen, from three o'clock.
    auto angulo = [&](QPointF p) { return qRadiansToDegrees(std::atan2(-(p.y() - centro.y()), p.x() - centro.x())); };
    // Clockwise is negative for arcTo, so the sweep is brought into (-360, 0]. A start at -170°
    // and an end at 170° give 340, which becomes -20.
    double varrimento = angulo(fim) - angulo(inicio);
    while (varrimento > 0) {
        varrimento -= 360.0;
    }
    while (varrimento <= -360.0) {
        varrimento += 360.0;
    }
    QPainterPath caminho;
    caminho.moveTo(inicio);
    caminho.arcTo(QRectF(centro.x() - r, centro.y() - r, 2 * r, 2 * r), angulo(inicio), varrimento);
    return caminho;
}

void pintarBrilho(QPainter &p, const QRectF &caixa, const TransformacaoElipse &elipse, QColor cor,
                  double fimTransparente) {
    const auto transformacao = elipse.para(caixa);
    if (!transformacao) {
        return;
    }
    QRadialGradient gradiente(pontoAlinhamento(caixa, elipse.centro), std::min(caixa.width(), caixa.height()) / 2.0);
    gradiente.setSpread(QGradient::PadSpread);
    // The outer stop keeps the colour's own red, green and blue, so only the alpha fades.
    QColor transparente = cor;
    transparente.setAlphaF(0);
    gradiente.setColorAt(0, cor);
    gradiente.setColorAt(fimTransparente, transparente);
    QBrush pincel(gradiente);
    pincel.setTransform(*transformacao);
    p.fillRect(caixa, pincel);
}

QColor comAlfa(const char *hex, double alfa) {
    QColor c(QString::fromLatin1(hex));
    c.setAlphaF(static_cast<float>(alfa));
    return c;
}

// `cor` seen through a veil of `veu` at `alfa`.
QColor sobVeu(QColor cor, QColor veu, double alfa) {
    // The result is opaque: an alfa of 0 gives `cor`, 1 gives `veu`. A red of 34 under a veil of 4
    // at 0.45 comes to about 20.
    return QColor::fromRgbF(static_cast<float>(cor.redF() * (1 - alfa) + veu.redF() * alfa),
                            static_cast<float>(cor.greenF() * (1 - alfa) + veu.greenF() * alfa),
                            static_cast<float>(cor.blueF() * (1 - alfa) + veu.blueF() * alfa));
}

} // namespace

void pintarSimboloMarca(QPainter &p, double tamanho) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Everything below is laid out on a 512-unit square from the painter's origin, stroke widths
    // included: at a `tamanho` of 64 the 44-unit stroke is 5.5 wide. Later shapes cover earlier
    // ones, so the order matters.
    p.scale(tamanho / 512.0, tamanho / 512.0);
    auto cor = [](const char *hex) { return QColor(QString::fromLatin1(hex)); };
    pintarTriangulo(p, {{118, 104}, {118, 408}, {340, 256}},
                    {{0, cor("#35B6F2")}, {0.5, cor("#2B7CE9")}, {1, cor("#1D5FD0")}}, 44, 1);
    pintarTriangulo(p, {{168, 148}, {168, 364}, {368, 256}}, {{0, cor("#3B40B4")}, {1, cor("#242A8A")}}, 40, 0.92);
    pintarTriangulo(p, {{206, 182}, {206, 330}, {392, 256}},
                    {{0, cor("#B93FD6")}, {0.55, cor("#DE28AE")}, {1, cor("#EC1F9B")}}, 36, 1);

    // One gradient spans the height of the tallest arc and serves all three, so the shorter arcs
    // start part of the way through it: the first, at y 211, begins about a quarter in.
    QLinearGradient gradienteArcos(0, 164, 0, 348);
    gradienteArcos.setColorAt(0, cor("#8B2CC4"));
    gradienteArcos.setColorAt(1, cor("#EC1F9B"));
    struct Arco {
        QPointF inicio, fim;
        double raio, largura;
    };
    for (const Arco &a : {Arco{{400, 211}, {400, 301}, 60, 15}, Arco{{422, 188}, {422, 324}, 92, 14},
                          Arco{{443, 164}, {443, 348}, 124, 13}}) {
        p.strokePath(arcoHorario(a.inicio, a.fim, a.raio),
                     QPen(QBrush(gradienteArcos), a.largura, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    p.restore();
}

void pintarFundoEcra(QPainter &p, const QRectF &caixa, bool brilhoFundo) {
    // The base ellipse, centred on the top edge, passes through the bottom corners, since (0.5 /
    // 0.7071)² + (1 / 1.4142)² is 1. Straight down, the screen colour is reached at 0.6 × 1.4142,
    // about 85% of the height.
    p.save();
    // Base: the top centre glows faintly and falls to the screen colour.
    const auto base = TransformacaoElipse{{0, -1}, 0.7071, 1.4142}.para(caixa);
    if (base) {
        QRadialGradient gradiente(pontoAlinhamento(caixa, {0, -1}), std::min(caixa.width(), caixa.height()) / 2.0);
        gradiente.setColorAt(0, QColor(QStringLiteral("#101828")));
        gradiente.setColorAt(0.6, QColor(QStringLiteral("#080B14")));
        QBrush pincel(gradiente);
        pincel.setTransform(*base);
        p.fillRect(caixa, pincel);
    } else {
        p.fillRect(caixa, QColor(QStringLiteral("#080B14")));
    }
    if (brilhoFundo) {
        pintarBrilho(p, caixa, {{0, 0.9}, 0.6, 0.45}, comAlfa("#EC1F9B", 0.12), 0.7);
    }
    // The glows go over the base. This one is centred 8% down the box and is gone at 0.7 of its
    // ellipse, 49% of the width to either side.
    pintarBrilho(p, caixa, {{0, -0.84}, 0.7, 0.5}, comAlfa("#2B7CE9", 0.20), 0.7);
    p.restore();
}

QString textoEstiloBotao(EstiloBotao estilo) {
    switch (estilo) {
    case EstiloBotao::primario: return QStringLiteral("EstiloBotao.primario");
    case EstiloBotao::secundario: return QStringLiteral("EstiloBotao.secundario");
    case EstiloBotao::ativo: return QStringLiteral("EstiloBotao.ativo");
    }
    // Reached only by a value outside the named styles. Leaving out a default lets compilers warn
    // when a new style is not handled.
    return {};
}

// Only the secondary style depends on `pilula`.
AspetoBotao aspetoBotao(EstiloBotao estilo, bool pilula) {
    switch (estilo) {
    case EstiloBotao::primario: return {Qt::white, Qt::transparent, QColor(QStringLiteral("#2B7CE9"))};
    case EstiloBotao::secundario:
        return {QColor(QStringLiteral("#F2F5FA")), QColor(QStringLiteral("#626E9C")),
                pilula ? QColor(QStringLiteral("#111726")) : comAlfa("#FFFFFF", 0.18)};
    case EstiloBotao::ativo:
        return {QColor(QStringLiteral("#22D3EE")), QColor(QStringLiteral("#22D3EE")),
                QColor(QStringLiteral("#0C3A47"))};
    }
    return {};
}

void pintarPreenchimentoBotao(QPainter &p, const QRectF &caixa, EstiloBotao estilo, bool pilula,
                              std::optional<double> progresso) {
    if (caixa.isEmpty()) {
        return;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const AspetoBotao aspeto = aspetoBotao(estilo, pilula);
    // Capped at half the shorter side: a 200 × 40 button never gets corners rounder than 20.
    const double raio = std::min(raioBotao(pilula), std::min(caixa.width(), caixa.height()) / 2.0);
    // The 1 px border sits inside the box.
    const QRectF dentro = caixa.adjusted(0.5, 0.5, -0.5, -0.5);
    QBrush pincel(aspeto.preenchimento);
    if (estilo == EstiloBotao::primario) {
        const QColor turquesa(QStringLiteral("#22D3EE"));
        const QColor azul(QStringLiteral("#2B7CE9"));
        const QColor rosa(QStringLiteral("#EC1F9B"));
        // Zero progress looks the same as none: the diagonal gradient. Above zero the gradient
        // runs left to right, veiled up to the progress and bright after it. At 0.4 on a 200-wide
        // box the veil ends at 80.
        if (!progresso || *progresso <= 0) {
            QLinearGradient g(caixa.topLeft(), caixa.bottomRight());
            g.setColorAt(0, turquesa);
            g.setColorAt(0.45, azul);
            g.setColorAt(1, rosa);
            pincel = QBrush(g);
        } else {
            const double pr = std::min(*progresso, 1.0);
            const QColor veu(QStringLiteral("#040810"));
            QLinearGradient g(caixa.left(), 0, caixa.right(), 0);
            // Qt keeps one colour per position: the sharp edge sits a hair after p.
            constexpr double fio = 1e-4;
            // This close to the end, pr + fio would reach or pass the last stop at 1, so the whole
            // button is painted veiled.
            if (pr >= 1.0 - fio) {
                g.setStops({{0, sobVeu(turquesa, veu, 0.45)}, {1, sobVeu(azul, veu, 0.45)}});
            } else {
                g.setStops({{0, sobVeu(turquesa, veu, 0.45)}, {pr, sobVeu(azul, veu, 0.45)}, {pr + fio, azul}, {1, rosa}});
            }
            pincel = QBrush(g);
        }
    }
    p.setPen(aspeto.borda.alpha() == 0 ? QPen(Qt::NoPen) : QPen(aspeto.borda, 1));
    p.setBrush(pincel);
    p.drawRoundedRect(dentro, raio, raio);
    p.restore();
}

namespace {
// One pass of a box blur of radius r along rows (or columns) of an alpha mask.
void desfocarPassagem(std::vector<float> &alfa, int largura, int altura, int r, bool horizontal) {
    // A running sum keeps the cost per pixel the same for any radius: each step adds the value
    // entering the window and takes off the one leaving. Pixels outside count as zero, so edges
    // fade. With r 1, the row 0, 1, 0 becomes a third in each place.
    const int n = horizontal ? largura : altura;
    const int linhas = horizontal ? altura : largura;
    std::vector<float> linha(static_cast<size_t>(n));
    for (int l = 0; l < linhas; ++l) {
        auto at = [&](int i) -> float & {
            return horizontal ? alfa[static_cast<size_t>(l * largura + i)] : alfa[static_cast<size_t>(i * largura + l)];
        };
        float soma = 0;
        for (int i = -r; i <= r; ++i) {
            soma += (i >= 0 && i < n) ? at(i) : 0.0f;
        }
        for (int i = 0; i < n; ++i) {
            linha[static_cast<size_t>(i)] = soma / static_cast<float>(2 * r + 1);
            const int sai = i - r;
            const int entra = i + r + 1;
            soma += (entra < n ? at(entra) : 0.0f) - (sai >= 0 ? at(sai) : 0.0f);
        }
        // Written back only once the row is done, because the sum still subtracts original values
        // up to r places behind.
        for (int i = 0; i < n; ++i) {
            at(i) = linha[static_cast<size_t>(i)];
        }
    }
}
} // namespace

// `area` and `caixa` share one coordinate system, and the shadow is cut off at `area`, so it needs
// a margin around the box. Each pass spreads the mask by r pixels, three passes by 3r.
void pintarSombraSuave(QPainter &p, const QRectF &area, const QRectF &caixa, double raio, QColor cor,
                       double desfoque) {
    const int largura = static_cast<int>(std::ceil(area.width()));
    const int altura = static_cast<int>(std::ceil(area.height()));
    if (largura <= 0 || altura <= 0) {
        return;
    }
    QImage mascara(largura, altura, QImage::Format_Alpha8);
    mascara.fill(0);
    {
        QPainter m(&mascara);
        m.setRenderHint(QPainter::Antialiasing);
        m.setPen(Qt::NoPen);
        m.setBrush(Qt::black);
        m.drawRoundedRect(caixa.translated(-area.topLeft()), raio, raio);
    }
    std::vector<float> alfa(static_cast<size_t>(largura * altura));
    for (int y = 0; y < altura; ++y) {
        // Read row by row, since QImage pads each row to a multiple of four bytes.
        const uchar *linha = mascara.constScanLine(y);
        for (int x = 0; x < largura; ++x) {
            alfa[static_cast<size_t>(y * largura + x)] = linha[x] / 255.0f;
        }
    }
    // Three box passes approximate the Gaussian of a blur radius (sigma ≈ 0.58 × radius + 0.5).
    const double sigma = desfoque * 0.57735 + 0.5;
    // Three boxes of width 2r + 1 have a combined variance of ((2r + 1)² - 1) / 4, and solving for
    // r gives this line. A `desfoque` of 10 makes sigma about 6.27 and r 6. The floor of 1 means
    // even a `desfoque` of 0 softens slightly.
    const int r = std::max(1, static_cast<int>(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0)));
    for (int passagem = 0; passagem < 3; ++passagem) {
        desfocarPassagem(alfa, largura, altura, r, true);
        desfocarPassagem(alfa, largura, altura, r, false);
    }
    QImage sombra(largura, altura, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < altura; ++y) {
        auto *linha = reinterpret_cast<QRgb *>(sombra.scanLine(y));
        for (int x = 0; x < largura; ++x) {
            const float a = alfa[static_cast<size_t>(y * largura + x)] * static_cast<float>(cor.alphaF());
            // The image format stores premultiplied colour, hence qPremultiply. A mask value of
            // 0.5 with a colour alpha of 0.4 gives an alpha of 51.
            linha[x] = qPremultiply(qRgba(cor.red(), cor.green(), cor.blue(), qBound(0, qRound(a * 255), 255)));
        }
    }
    p.drawImage(area.topLeft(), sombra);
}

} // namespace zuna
