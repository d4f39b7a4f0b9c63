// The subtitle menu's rules, apart from the screen so tests reach them
// directly: the search languages, matching engine tracks to a language, the
// delays offered and their labels.
#pragma once

#include "player/tipos_player.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zuna {

// The codes an engine track's language tag may carry for `lingua` (pt: pt, por, pob…).
QStringList aliasesLingua(const QString &lingua);
// The first track whose language tag names `lingua`; a tag with a region
// ("pt-BR", "por_BR") counts as its primary language.
std::optional<FaixaMedia> faixaNaLingua(const QList<FaixaMedia> &faixas, const QString &lingua);
// The languages a search asks, in order: pt with region BR gives pt-br,
// pt-pt; other pt gives pt-pt, pt-br; any other language itself; then en.
QStringList linguasLegendaOnline(const QString &lingua, const std::optional<QString> &regiao);
// −10 s to +10 s in steps of 0.5 s (41 values).
const QList<Duracao> &atrasosLegendaOferecidos();
// The number of a delay label: "+" or "−" (U+2212) and the seconds, with one
// decimal when there is a fraction, written with `separador`.
QString numeroAtraso(Duracao atraso, QChar separador);

} // namespace zuna
