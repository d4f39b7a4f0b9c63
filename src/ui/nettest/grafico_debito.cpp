/*
 * Draws throughput samples as a filled curve and wraps that painter in a Qt Quick item. The free
 * functions work out the scales first: the peak and the video bitrate fix the vertical axis, the
 * window and the last sample fix the horizontal one, and pontoGrafico maps each sample with both.
 * In the item, the setters build a changed copy of the data and pass it to aplicar, which decides
 * whether to repaint and whether to notify. dadosBlocoGrafico prepares the same data, plus its
 * legend, as a map.
 */
#include "ui/nettest/grafico_debito.h"

#include "l10n/app_localizations.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace zuna {

namespace {

const QColor corGuia(0x62, 0x6E, 0x9C);
const QColor ciano(0x22, 0xD3, 0xEE);
const QColor magenta(0xFF, 0x4F, 0xD8);

// Shared test for a usable bitrate, so the axis, the dashed line and the setter agree on when
// there is none; NaN and infinity count as none.
bool temDebito(std::optional<double> mbps) {
    return mbps && std::isfinite(*mbps) && *mbps > 0;
}

} // namespace

double picoAmostras(const QList<AmostraDebito> &amostras) {
    double pico = 0;
    for (const AmostraDebito &a : amostras) {
        if (std::isfinite(a.mbps)) {
            pico = std::max(pico, a.mbps);
        }
    }
    return pico;
}

// With a bitrate of 20 and a peak of 22, the bitrate gives 24 and the axis ends at 25.2; with a
// peak of 30 it ends at 31.5. The result is 0 when there is neither a peak nor a usable bitrate.
double maximoEixoGrafico(double pico, std::optional<double> debitoVideo) {
    const double video = temDebito(debitoVideo) ? *debitoVideo * 1.2 : 0;
    return std::max(pico, video) * 1.05;
}

// Relies on the samples being in time order, since only the last one is read. A window of 15 gives
// 15000 ms; a last sample at 16200 ms stretches the span to 16200, so the curve still fits.
double intervaloGraficoMs(int janela, const QList<AmostraDebito> &amostras) {
    const double ultimo = amostras.isEmpty() ? 0 : static_cast<double>(amostras.last().ms);
    return std::max(static_cast<double>(janela) * 1000.0, ultimo);
}

// `maximo` must be above zero, as it is a divisor here; the painter checks this before calling. On
// a 400 × 200 canvas with a span of 15000 and a top of 40, a sample of 10 Mbps at 7500 ms lands at
// (200, 150).
QPointF pontoGrafico(const AmostraDebito &amostra, QSizeF tela, double maximo, double intervaloMs) {
    const double fracao = intervaloMs > 0 ? std::clamp(static_cast<double>(amostra.ms) / intervaloMs, 0.0, 1.0) : 0;
    return {tela.width() * fracao, tela.height() * (1 - amostra.mbps / maximo)};
}

void pintarGraficoDebito(QPainter &pintor, QSizeF tela, const DadosGraficoDebito &dados) {
    const double w = tela.width();
    const double h = tela.height();
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing, true);

    // The guide lines along the bottom and the top edges, on the edges themselves.
    QColor guia = corGuia;
    guia.setAlphaF(0.3);
    pintor.setPen(QPen(guia, 1));
    pintor.drawLine(QPointF(0, h), QPointF(w, h));
    pintor.drawLine(QPointF(0, 0), QPointF(w, 0));

    const double maximo = maximoEixoGrafico(dados.pico, dados.debitoVideo);
    // The guide lines are already drawn, so an empty chart still shows its frame. Writing the test
    // as a negation also stops a NaN maximum. This exit needs its own restore to balance the save
    // above.
    if (dados.amostras.isEmpty() || !(maximo > 0)) {
        pintor.restore();
        return;
    }
    const double intervalo = intervaloGraficoMs(dados.janela, dados.amostras);

    // The curve starts at the bottom left corner, so it rises from zero to the first sample.
    QPainterPath linha(QPointF(0, h));
    for (const AmostraDebito &a : dados.amostras) {
        linha.lineTo(pontoGrafico(a, tela, maximo, intervalo));
    }
    // The fill uses a copy that drops from the last sample straight to the bottom edge and closes
    // there; the stroke keeps the open path, so no outline appears along those two sides.
    QPainterPath area = linha;
    area.lineTo(QPointF(linha.currentPosition().x(), h));
    area.closeSubpath();
    QLinearGradient gradiente(0, 0, 0, h);
    QColor topo = ciano;
    topo.setAlphaF(0.28);
    QColor fundo = ciano;
    fundo.setAlphaF(0);
    gradiente.setColorAt(0, topo);
    gradiente.setColorAt(1, fundo);
    pintor.fillPath(area, gradiente);

    QPen traco(ciano, 2);
    traco.setJoinStyle(Qt::RoundJoin);
    pintor.setPen(traco);
    // Drawing a path also fills it with the current brush, so any brush set by the caller has to
    // be cleared.
    pintor.setBrush(Qt::NoBrush);
    pintor.drawPath(linha);

    if (temDebito(dados.debitoVideo)) {
        // Dashes 5 long every 9 from the left edge, the last one cut at the right.
        const double y = h * (1 - *dados.debitoVideo / maximo);
        // Flat caps keep each dash exactly 5 long; Qt's default square caps would add half the pen
        // width at both ends, making it 6.5. On a width of 100 the last dash runs from 99 to 100.
        pintor.setPen(QPen(magenta, 1.5, Qt::SolidLine, Qt::FlatCap));
        for (double x = 0; x < w; x += 9) {
            pintor.drawLine(QPointF(x, y), QPointF(std::min(x + 5, w), y));
        }
    }
    pintor.restore();
}

bool deveRepintar(const DadosGraficoDebito &antes, const DadosGraficoDebito &depois) {
    return antes.amostras.size() != depois.amostras.size() || antes.debitoVideo != depois.debitoVideo ||
           antes.pico != depois.pico;
}

QString legendaGraficoDebito(const AppLocalizations &l, double pico, std::optional<double> debitoVideo) {
    QString legenda = l.maximoMbps(l.formatarNumero(pico, 1));
    if (debitoVideo) {
        legenda += QStringLiteral("  ·  ") + l.bitrateDoVideoMbps(l.formatarNumero(*debitoVideo, 1));
    }
    return legenda;
}

QVariantMap dadosBlocoGrafico(const AppLocalizations &l, const QList<AmostraDebito> &amostras,
                              std::optional<double> debitoVideo, int janela) {
    QVariantList pontos;
    pontos.reserve(amostras.size());
    for (const AmostraDebito &a : amostras) {
        pontos.append(QPointF(static_cast<double>(a.ms), a.mbps));
    }
    const double pico = picoAmostras(amostras);
    return {
        {QStringLiteral("amostras"), pontos},
        {QStringLiteral("debitoVideo"), debitoVideo.value_or(0)},
        {QStringLiteral("pico"), pico},
        {QStringLiteral("janela"), janela},
        {QStringLiteral("legenda"), legendaGraficoDebito(l, pico, debitoVideo)},
        {QStringLiteral("fimJanela"), QStringLiteral("%1 s").arg(janela)},
    };
}

GraficoDebito::GraficoDebito(QQuickItem *pai) : QQuickPaintedItem(pai) {
    setAntialiasing(true);
}

QVariantList GraficoDebito::amostras() const {
    QVariantList pontos;
    for (const AmostraDebito &a : dados_.amostras) {
        pontos.append(QPointF(static_cast<double>(a.ms), a.mbps));
    }
    return pontos;
}

// Replaces the whole list. Points carry the time as a real number, so it is rounded back to whole
// milliseconds; a value that does not convert to a point becomes (0, 0).
void GraficoDebito::definirAmostras(const QVariantList &amostras) {
    DadosGraficoDebito novos = dados_;
    novos.amostras.clear();
    for (const QVariant &v : amostras) {
        const QPointF p = v.toPointF();
        novos.amostras.append({static_cast<qint64>(std::llround(p.x())), p.y()});
    }
    aplicar(std::move(novos));
}

void GraficoDebito::definirDebitoVideo(qreal mbps) {
    DadosGraficoDebito novos = dados_;
    // Unusable values are stored as no bitrate, which the getter reads back as 0. Setting 0 twice
    // therefore compares equal and causes neither a repaint nor a signal.
    novos.debitoVideo = temDebito(mbps) ? std::optional<double>(mbps) : std::nullopt;
    aplicar(std::move(novos));
}

void GraficoDebito::definirPico(qreal pico) {
    DadosGraficoDebito novos = dados_;
    novos.pico = pico;
    aplicar(std::move(novos));
}

void GraficoDebito::definirJanela(int segundos) {
    DadosGraficoDebito novos = dados_;
    novos.janela = segundos;
    aplicar(std::move(novos));
}

// Common end of all setters. Both comparisons must run before the move, while the old data is
// still there. The window is added to the repaint rule because it changes the horizontal scale.
void GraficoDebito::aplicar(DadosGraficoDebito novos) {
    const bool repintar = deveRepintar(dados_, novos) || novos.janela != dados_.janela;
    const bool mudouAlgo = repintar || novos.amostras != dados_.amostras;
    dados_ = std::move(novos);
    if (repintar) {
        update();
    }
    if (mudouAlgo) {
        Q_EMIT mudou();
    }
}

void GraficoDebito::paint(QPainter *pintor) {
    ++pinturas_;
    pintarGraficoDebito(*pintor, size(), dados_);
}

} // namespace zuna
