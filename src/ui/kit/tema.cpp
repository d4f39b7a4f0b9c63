/*
 * Answers layout and button questions for the interface: page margins for a compact or wide page,
 * and the look and caption of a button style. The methods hold no changing state; each computes
 * from its arguments or forwards to a free function of the namespace. Where both share a name, the
 * `zuna::` prefix is needed, or the method would call itself.
 */
#include "ui/kit/tema.h"

#include "core/aparelho.h"
#include "platform/movimento_reduzido.h"
#include "ui/kit/pintura_marca.h"

#include <algorithm>

namespace zuna {

Tema::Tema(QObject *pai) : QObject(pai) {}

bool Tema::compacto() const { return zuna::usarLayoutCompacto(std::nullopt); }

bool Tema::movimentoReduzido() { return zuna::movimentoReduzido(); }

bool Tema::usarLayoutCompacto(double largura) { return zuna::usarLayoutCompacto(largura); }

double Tema::margemHorizontalPagina(bool compacto) { return compacto ? 16 : 32; }

double Tema::calcularMargemTopo(bool compacto, bool saltarCabecalho, double insetTopo) {
    if (saltarCabecalho) {
        return 0;
    }
    return compacto ? insetTopo + 64 : 64;
}

double Tema::calcularMargemFundo(bool compacto, double insetFundo) { return compacto ? insetFundo + 100 : 80; }

QVariantMap Tema::calcularMargensPagina(bool compacto, bool saltarCabecalho, double insetTopo, double insetFundo) {
    // The floor is 0 when the page is compact or skips its header, and 24 otherwise. Compact with
    // an inset of 20 gives max(84, 0) = 84; wide with a header gives max(64, 24) = 64; a skipped
    // header gives 0.
    const double topo = std::max(calcularMargemTopo(compacto, saltarCabecalho, insetTopo),
                                 saltarCabecalho || compacto ? 0.0 : 24.0);
    return {{QStringLiteral("esquerda"), 0.0},
            {QStringLiteral("direita"), 0.0},
            {QStringLiteral("topo"), topo},
            {QStringLiteral("fundo"), calcularMargemFundo(compacto, insetFundo)}};
}

QVariant Tema::escolherPorClasseEcra(bool compacto, const QVariant &valorCompacto, const QVariant &valorLargo) {
    return compacto ? valorCompacto : valorLargo;
}

namespace {
// Styles arrive as plain numbers, so they are clamped before the cast: -1 becomes 0 and 7 becomes
// `ativo`. This relies on `ativo` being the highest value; a style added after it would be drawn
// as `ativo`.
EstiloBotao estiloDe(int estilo) {
    return static_cast<EstiloBotao>(std::clamp(estilo, 0, static_cast<int>(EstiloBotao::ativo)));
}
} // namespace

QVariantMap Tema::aspetoBotao(int estilo, bool pilula) {
    const AspetoBotao a = zuna::aspetoBotao(estiloDe(estilo), pilula);
    return {{QStringLiteral("conteudo"), a.conteudo},
            {QStringLiteral("borda"), a.borda},
            {QStringLiteral("preenchimento"), a.preenchimento}};
}

QString Tema::textoEstiloBotao(int estilo) { return zuna::textoEstiloBotao(estiloDe(estilo)); }

} // namespace zuna
