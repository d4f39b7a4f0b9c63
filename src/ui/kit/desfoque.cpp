/*
 * Blurs a picture by running one row of Gaussian weights over it twice, first along the rows and
 * then along the columns, which equals the full two-dimensional blur at far fewer multiplications.
 * The pixels are unpacked into an array of four floats each; the first pass writes a second array
 * and the second pass writes back into the first. Rounding to 8 bits is left to the final packing,
 * so the error of one pass does not feed the next.
 */
#include "ui/kit/desfoque.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zuna {

namespace {

// Beyond this, the picture is scaled down first: a kernel of 3 sigma a side stays small.
constexpr double sigmaReduzido = 3.0;

// Weights for the offsets -raio to raio, cut at three sigma: a sigma of 3 gives raio 9 and 19
// weights, a sigma of 0.2 still gives 3. `sigma` must be above 0, since it divides.
std::vector<float> nucleoGaussiano(double sigma) {
    const int raio = std::max(1, static_cast<int>(std::ceil(3 * sigma)));
    std::vector<float> k(static_cast<size_t>(2 * raio + 1));
    double soma = 0;
    for (int i = -raio; i <= raio; ++i) {
        const double v = std::exp(-(i * i) / (2 * sigma * sigma));
        k[static_cast<size_t>(i + raio)] = static_cast<float>(v);
        soma += v;
    }
    // The cut tails leave a sum that is not 1; dividing by it keeps a flat area at its own value.
    for (float &v : k) {
        v = static_cast<float>(v / soma);
    }
    return k;
}

// One pass along rows (`passo` 1) or columns (`passo` = width) of four-channel
// floats; samples beyond the edge are zero, which is transparent black in
// premultiplied form.
void passar(const std::vector<float> &de, std::vector<float> &para, int largura, int altura, bool horizontal,
            const std::vector<float> &k) {
    const int raio = static_cast<int>(k.size() / 2);
    const int linhas = horizontal ? altura : largura;
    const int comprimento = horizontal ? largura : altura;
    // Floats between neighbours on the same line: in a picture 100 wide, 4 along a row and 400
    // down a column.
    const size_t passo = horizontal ? 4 : static_cast<size_t>(largura) * 4;
    for (int l = 0; l < linhas; ++l) {
        const size_t inicio = horizontal ? static_cast<size_t>(l) * largura * 4 : static_cast<size_t>(l) * 4;
        for (int i = 0; i < comprimento; ++i) {
            float acc[4] = {0, 0, 0, 0};
            // The window is clipped but the weights are not rescaled. With raio 9 the first pixel
            // uses k[9] to k[18], a little over half the total, so an opaque edge drops to that
            // share of its alpha.
            const int de0 = std::max(0, i - raio);
            const int ate = std::min(comprimento - 1, i + raio);
            for (int j = de0; j <= ate; ++j) {
                const float peso = k[static_cast<size_t>(j - i + raio)];
                const float *p = &de[inicio + static_cast<size_t>(j) * passo];
                acc[0] += p[0] * peso;
                acc[1] += p[1] * peso;
                acc[2] += p[2] * peso;
                acc[3] += p[3] * peso;
            }
            float *q = &para[inicio + static_cast<size_t>(i) * passo];
            std::copy(acc, acc + 4, q);
        }
    }
}

} // namespace

QImage desfocarGaussiano(const QImage &imagem, double sigma) {
    if (imagem.isNull() || !(sigma > 0)) {
        return imagem;
    }
    QImage base = imagem.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (sigma > sigmaReduzido) {
        const double escala = sigmaReduzido / sigma;
        // A sigma of 24 gives a scale of 0.125, so 1920 x 1080 becomes 240 x 135; the floor of 1
        // keeps a very thin picture from vanishing.
        const int w = std::max(1, static_cast<int>(std::lround(base.width() * escala)));
        const int h = std::max(1, static_cast<int>(std::lround(base.height() * escala)));
        base = base.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                   .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        sigma = sigmaReduzido;
    }
    const int largura = base.width();
    const int altura = base.height();
    std::vector<float> a(static_cast<size_t>(largura) * altura * 4);
    for (int y = 0; y < altura; ++y) {
        const auto *linha = reinterpret_cast<const QRgb *>(base.constScanLine(y));
        for (int x = 0; x < largura; ++x) {
            float *p = &a[(static_cast<size_t>(y) * largura + x) * 4];
            p[0] = static_cast<float>(qRed(linha[x]));
            p[1] = static_cast<float>(qGreen(linha[x]));
            p[2] = static_cast<float>(qBlue(linha[x]));
            p[3] = static_cast<float>(qAlpha(linha[x]));
        }
    }
    std::vector<float> b(a.size());
    const std::vector<float> k = nucleoGaussiano(sigma);
    passar(a, b, largura, altura, true, k);
    // Each pass needs separate source and target, as later samples still read unblurred
    // neighbours.
    passar(b, a, largura, altura, false, k);
    QImage r(largura, altura, QImage::Format_ARGB32_Premultiplied);
    const auto canal = [](float v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); };
    for (int y = 0; y < altura; ++y) {
        auto *linha = reinterpret_cast<QRgb *>(r.scanLine(y));
        for (int x = 0; x < largura; ++x) {
            const float *p = &a[(static_cast<size_t>(y) * largura + x) * 4];
            const int alfa = canal(p[3]);
            // Premultiplied: no channel above its alpha.
            linha[x] = qRgba(std::min(canal(p[0]), alfa), std::min(canal(p[1]), alfa),
                             std::min(canal(p[2]), alfa), alfa);
        }
    }
    return r;
}

} // namespace zuna
