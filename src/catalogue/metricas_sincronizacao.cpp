/*
 * Turns the counters and stage times of one run into a column-aligned text report. Two small
 * formatters give numbers and durations the same width, and the report method pairs each with a
 * fixed label. It only reads the record, and a few of its lines are sums worked out while printing
 * rather than stored counters.
 */
#include "catalogue/metricas_sincronizacao.h"

#include <QStringList>

namespace zuna {

namespace {

// Pads on the left to seven characters, so 42 gets five spaces before it. A longer number is
// printed whole and pushes its line out of the column.
QString n(int valor) { return QString::number(valor).rightJustified(7, QLatin1Char(' ')); }

// Cuts to whole milliseconds, then shows seconds with one decimal: 1234567 microseconds become
// 1234 ms and print as "1.2s", padded to seven characters like the counters.
QString d(MetricasSincronizacao::Duracao duracao) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(duracao).count();
    return (QString::number(static_cast<double>(ms) / 1000.0, 'f', 1) + QLatin1Char('s'))
        .rightJustified(7, QLatin1Char(' '));
}

} // namespace

QString MetricasSincronizacao::relatorio() const {
    const QString traco(QChar(0x2500));
    QStringList l;
    // The heading is 2 + 15 + 29 = 46 characters wide, matching the closing rule; changing the
    // heading text means changing the 29 as well.
    l << traco.repeated(2) + QStringLiteral(" sincronização ") + traco.repeated(29);
    l << QStringLiteral("títulos (após dedupe):     ") + n(titulosAposDedupe);
    l << QStringLiteral("  reaproveitados (S6):     ") + n(reaproveitados);
    l << QString();
    l << QStringLiteral("ids da cache:              ") + n(idsDaCache);
    l << QStringLiteral("ids da listagem Xtream:    ") + n(idsDaListagem);
    l << QStringLiteral("ids de fichas do painel:   ") + n(idsDeFichasDoPainel);
    l << QStringLiteral("pesquisas TMDB por nome:   ") + n(pesquisasPorNome);
    l << QStringLiteral("  sem match fiável:        ") + n(semMatchFiavel);
    l << QStringLiteral("  noutro idioma:           ") + n(noutroIdioma) + QStringLiteral(" (") +
             n(acertosNoutroIdioma) + QStringLiteral(" acertos)");
    l << QStringLiteral("negações antigas repetidas: ") + n(negacoesAntigasRepetidas);
    l << QStringLiteral("fichas para segundo plano: ") + n(fichasParaSegundoPlano);
    l << QStringLiteral("  pedidas em fundo:        ") + n(pedidasEmFundo) + QStringLiteral(" (") + n(confirmadas) +
             QStringLiteral(" confirmadas, ") + n(corrigidas) + QStringLiteral(" corrigidas, ") +
             n(palpitesLargados) + QStringLiteral(" palpites largados)");
    l << QStringLiteral("sem enriquecimento:        ") + n(semEnriquecimento);
    l << QStringLiteral("  em cooldown (poupados):  ") + n(emCooldown);
    l << QString();
    // Sum of the two request kinds listed below it; refused or failed requests are not added on
    // top.
    l << QStringLiteral("pedidos ao painel:         ") + n(getVodInfo + getSeriesInfo);
    l << QStringLiteral("  get_vod_info:            ") + n(getVodInfo);
    l << QStringLiteral("  get_series_info:         ") + n(getSeriesInfo);
    l << QStringLiteral("  recusados/falhados:      ") + n(recusadosFalhados);
    // Name searches, searches in another language and details fetched over the network; details
    // served from the cache are left out.
    l << QStringLiteral("pedidos ao TMDB:           ") + n(pesquisasPorNome + noutroIdioma + detalhesRede);
    l << QStringLiteral("  detalhes (rede):         ") + n(detalhesRede);
    l << QStringLiteral("  detalhes (cache):        ") + n(detalhesCache);
    l << QStringLiteral("  detalhes falhados:       ") + n(detalhesFalhados);
    l << QStringLiteral("  detalhes inexistentes:   ") + n(detalhesInexistentes);
    l << QStringLiteral("ids impossíveis:           ") + n(idsImpossiveis);
    l << QString();
    l << QStringLiteral("listagem Xtream:           ") + d(listagem);
    l << QStringLiteral("  entradas ignoradas:      ") + n(entradasIgnoradas);
    l << QStringLiteral("dedupe:                    ") + d(dedupe);
    l << QStringLiteral("catálogo base:             ") + d(catalogoBase);
    // Added up before rounding, so it can differ from the printed stages: three stages of 40 ms
    // each show 0.0s, yet their sum shows 0.1s. Enrichment time is not part of it.
    l << QStringLiteral("até catálogo visível:      ") + d(tempoAteVisivel());
    l << QStringLiteral("enriquecimento:            ") + d(enriquecimento);
    l << traco.repeated(46);
    return l.join(QLatin1Char('\n'));
}

} // namespace zuna
