// The throughput chart of a provider test: the 250 ms samples as a filled
// curve over time, with the film's video bitrate as a dashed reference line,
// so the user sees whether delivery stays above what the film needs.
#pragma once

#include "nettest/avaliacao_teste.h"

#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QPainter;

namespace zuna {

class AppLocalizations;

struct DadosGraficoDebito {
    QList<AmostraDebito> amostras;
    // None, zero or negative: no reference line.
    std::optional<double> debitoVideo;
    double pico = 0;
    int janela = 15;
};

// The largest sample, from 0.
Q_DECL_EXPORT double picoAmostras(const QList<AmostraDebito> &amostras);
// The top of the axis: the peak or 1.2 × the bitrate, whichever is larger, plus 5 %.
Q_DECL_EXPORT double maximoEixoGrafico(double pico, std::optional<double> debitoVideo);
// The time the width spans: the window, or longer when the samples run past it.
Q_DECL_EXPORT double intervaloGraficoMs(int janela, const QList<AmostraDebito> &amostras);
Q_DECL_EXPORT QPointF pontoGrafico(const AmostraDebito &amostra, QSizeF tela, double maximo, double intervaloMs);
// Paints the chart on a canvas of `tela`, y growing downwards.
Q_DECL_EXPORT void pintarGraficoDebito(QPainter &pintor, QSizeF tela, const DadosGraficoDebito &dados);
// A new painting is needed when the sample count, the bitrate or the peak changed.
Q_DECL_EXPORT bool deveRepintar(const DadosGraficoDebito &antes, const DadosGraficoDebito &depois);

// The block's legend: the peak, and the video bitrate when given.
Q_DECL_EXPORT QString legendaGraficoDebito(const AppLocalizations &l, double pico, std::optional<double> debitoVideo);
// What the chart block in QML binds to: {amostras (points: ms, Mbps),
// debitoVideo (0: none), pico, janela, legenda, fimJanela ("15 s")}.
Q_DECL_EXPORT QVariantMap dadosBlocoGrafico(const AppLocalizations &l, const QList<AmostraDebito> &amostras,
                                            std::optional<double> debitoVideo, int janela);

// The painter as a Qt Quick item; samples are points (ms, Mbps).
class Q_DECL_EXPORT GraficoDebito : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList amostras READ amostras WRITE definirAmostras NOTIFY mudou)
    Q_PROPERTY(qreal debitoVideo READ debitoVideo WRITE definirDebitoVideo NOTIFY mudou)
    Q_PROPERTY(qreal pico READ pico WRITE definirPico NOTIFY mudou)
    Q_PROPERTY(int janela READ janela WRITE definirJanela NOTIFY mudou)
public:
    explicit GraficoDebito(QQuickItem *pai = nullptr);

    QVariantList amostras() const;
    void definirAmostras(const QVariantList &amostras);
    qreal debitoVideo() const { return dados_.debitoVideo.value_or(0); }
    void definirDebitoVideo(qreal mbps);
    qreal pico() const { return dados_.pico; }
    void definirPico(qreal pico);
    int janela() const { return dados_.janela; }
    void definirJanela(int segundos);
    // How many paintings so far (the repaint rule is visible to tests).
    int pinturas() const { return pinturas_; }

    void paint(QPainter *pintor) override;

Q_SIGNALS:
    void mudou();

private:
    void aplicar(DadosGraficoDebito novos);

    DadosGraficoDebito dados_;
    int pinturas_ = 0;
};

} // namespace zuna
