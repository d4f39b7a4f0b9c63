// What a release label says about a copy, and the order of a title's copies by it.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zuna {

struct EtiquetasQualidade {
    std::optional<int> resolucao;
    bool cam = false;
    bool remux = false;
    bool imax = false;
    bool dublado = false;
    bool legendado = false;
    bool nacional = false;
    // The release kind as matched, upper-cased ("BLURAY", "WEB-DL").
    std::optional<QString> lancamento;

    bool operator==(const EtiquetasQualidade &) const = default;
};

EtiquetasQualidade lerEtiquetasQualidade(const QString &rotulo);
// Resolution, minus 5000 for a camera copy, plus 10 for a remux.
int pontuacaoQualidade(const EtiquetasQualidade &e);
// The same as `pontuacaoQualidade(lerEtiquetasQualidade(rotulo))`, by word lookups
// instead of patterns: for the passes that score every copy of a catalogue.
int pontuacaoDoRotulo(const QString &rotulo);
// Indexes of the labels, best first; equal scores keep their order.
QList<qsizetype> ordemPorQualidade(const QStringList &rotulos);

} // namespace zuna
