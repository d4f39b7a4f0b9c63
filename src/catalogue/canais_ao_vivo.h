// Live streams of every source grouped into channels: streams with the same clean
// name in the same category become one `Canal`, each stream one of its variants,
// best first.
#pragma once

#include "catalogue/canal.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace zuna {

// A live stream ready for grouping.
struct EmissaoAoVivo {
    QString idVariante;
    QString nome;
    QString categoria;
    QString url;
    std::optional<QString> epgId;
    std::optional<QString> icone;
};

struct NomeCanalAnalisado {
    QString nomeLimpo;
    std::optional<QString> qualidade;
    std::optional<int> servidor;
    bool operator==(const NomeCanalAnalisado &) const = default;
};

// A channel while it is built.
struct CanalAgrupado {
    QString id;
    QString nome;
    QString categoria;
    QString url;
    std::optional<QString> epgId;
    std::optional<QString> logo;
    QList<VarianteCanal> variantes;
};

// "x" + source id + ":" + stream id, or "x" + stream id without a source.
QString idVarianteCanal(const QString &fonte, qint64 idStream);

NomeCanalAnalisado analisarNomeCanal(const QString &nome);
double pesoVariante(const NomeCanalAnalisado &analise);
// What makes two streams one channel: the normalised clean name and the
// lower-cased category name.
QString chaveCanal(const QString &nomeLimpo, const QString &categoria);

std::vector<CanalAgrupado> agruparEmissoes(const QList<EmissaoAoVivo> &emissoes);
std::vector<CanalPtr> construirCanais(const QList<EmissaoAoVivo> &emissoes);

} // namespace zuna
