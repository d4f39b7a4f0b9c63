// The brand's painted shapes: the symbol, the screen background with its
// elliptical glows and the button fills. Plain QPainter code so that the Qt
// Quick items that show them stay thin and the drawing can be checked on an image.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <optional>

class QPainter;

namespace zuna {

// Stretches a radial gradient of radius half the box's shorter side into an
// ellipse with half-axes fatorH × width and fatorV × height around `centro`
// (alignment units, −1..1 on each axis).
struct TransformacaoElipse {
    QPointF centro;
    double fatorH = 1;
    double fatorV = 1;
    // None for an empty box.
    std::optional<QTransform> para(const QRectF &caixa) const;
    friend bool operator==(const TransformacaoElipse &, const TransformacaoElipse &) = default;
};

// The point an alignment names inside a box.
QPointF pontoAlinhamento(const QRectF &caixa, QPointF alinhamento);

// The brand symbol in a square of side `tamanho` at the painter's origin.
void pintarSimboloMarca(QPainter &pintor, double tamanho);

// The branded background of a whole screen.
void pintarFundoEcra(QPainter &pintor, const QRectF &caixa, bool brilhoFundo);

enum class EstiloBotao { primario, secundario, ativo };
QString textoEstiloBotao(EstiloBotao estilo);

struct AspetoBotao {
    QColor conteudo;
    QColor borda;
    QColor preenchimento; // the plain fill; `primario` paints its gradient instead
};
AspetoBotao aspetoBotao(EstiloBotao estilo, bool pilula);

// Fill, border and rounded corners of a button; `progresso` only for `primario`.
void pintarPreenchimentoBotao(QPainter &pintor, const QRectF &caixa, EstiloBotao estilo, bool pilula,
                              std::optional<double> progresso);
inline double raioBotao(bool pilula) { return pilula ? 20.0 : 8.0; }

// A soft shadow of a rounded box: `caixa` is the box (inside the painted area,
// which must leave room for the blur), `desfoque` the blur radius.
void pintarSombraSuave(QPainter &pintor, const QRectF &area, const QRectF &caixa, double raio, QColor cor,
                       double desfoque);

} // namespace zuna
