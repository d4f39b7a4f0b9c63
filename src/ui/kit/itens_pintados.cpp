#include "ui/kit/itens_pintados.h"

#include "ui/kit/pintura_marca.h"
#include "ui/kit/trocar_valor.h"

#include <QPainter>
#include <algorithm>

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

PintorFundoEcra::PintorFundoEcra(QQuickItem *pai) : QQuickPaintedItem(pai) { setOpaquePainting(true); }

void PintorFundoEcra::definirBrilhoFundo(bool valor) {
    trocarEAvisar(this, brilhoFundo_, valor, &PintorFundoEcra::brilhoFundoMudou, [this] { update(); });
}

void PintorFundoEcra::paint(QPainter *pintor) {
    pintarFundoEcra(*pintor, QRectF(0, 0, width(), height()), brilhoFundo_);
}

PreenchimentoBotao::PreenchimentoBotao(QQuickItem *pai) : QQuickPaintedItem(pai) {
    setAntialiasing(true);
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
    const QRectF botao = area.adjusted(margem(), margem(), -margem(), -margem()).translated(0, 6);
    QColor cor(QStringLiteral("#2B7CE9"));
    cor.setAlphaF(0.30F);
    pintarSombraSuave(*pintor, area, botao, raio_, cor, 18);
}

} // namespace zuna
