// Live streams of every source grouped into channels: streams with the same clean
// name in the same category become one `Canal`, each stream one of its variants,
// best first.
#pragma once

#include "catalogue/canal.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace zuna {

struct NomeCanalAnalisado {
    QString nomeLimpo;
    std::optional<QString> qualidade;
    std::optional<int> servidor;
    bool operator==(const NomeCanalAnalisado &) const = default;
};

// "x" + source id + ":" + stream id, or "x" + stream id without a source.
QString idVarianteCanal(const QString &fonte, qint64 idStream);
// The same id kept in parts, the source's part given by `prefixoIdVariante`.
QString prefixoIdVariante(const QString &fonte);

NomeCanalAnalisado analisarNomeCanal(const QString &nome);
double pesoVariante(const NomeCanalAnalisado &analise);
// What makes two streams one channel: the normalised clean name and the
// lower-cased category name.
QString chaveCanal(const QString &nomeLimpo, const QString &categoria);

// All a stream's name gives its channel and variant, worked out from the name
// alone, so the names of a large source can be read on several threads before
// the streams are grouped on one.
struct NomeCanalPreparado {
    NomeCanalAnalisado analise;
    // The name half of the channel key.
    QString chave;
    double peso = 0;
};
NomeCanalPreparado prepararNomeCanal(const QString &nome);

// Streams made into channels in two passes over the same streams in the same
// order, so that no list of every stream is held beside the channels: the first
// pass finds each stream's channel, the second gives each channel its variants,
// each list made at its final size.
class AgrupadorCanais {
public:
    explicit AgrupadorCanais(qsizetype emissoes);
    ~AgrupadorCanais();
    AgrupadorCanais(const AgrupadorCanais &) = delete;
    AgrupadorCanais &operator=(const AgrupadorCanais &) = delete;

    // First pass: every stream, in order.
    void situar(const QString &nome, const QString &categoria, const std::optional<QString> &epgId,
                const std::optional<QString> &icone);
    // The same with the category's lower-cased form already at hand, and with
    // the name's preparation when there is one (taken only when the name is new).
    void situar(const QString &nome, const QString &categoria, const QString &categoriaMinuscula,
                const std::optional<QString> &epgId, const std::optional<QString> &icone,
                NomeCanalPreparado *preparado = nullptr);
    // Whether a stream of this name was placed already: its name is not read again.
    bool conheceNome(const QString &nome) const;
    // Second pass: the same streams in the same order.
    void juntar(IdVariante idVariante, EnderecoFonte url);
    // The channels in the order their first streams came, variants best first.
    std::vector<CanalPtr> concluir() &&;

private:
    struct Estado;
    std::unique_ptr<Estado> e_;
};

// A stream category's name and its lower-cased form, which channel keys use.
struct CategoriaAgrupada {
    QString nome;
    QString minuscula;
};

} // namespace zuna
