// A live channel of the catalogue and the source streams it can play from.
#pragma once

#include "net/json_catalogo.h"
#include "sources/xtream/endereco_fonte.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace zuna {

class EscritorJson;
class EscritaEnderecos;

// One source stream of a channel.
struct VarianteCanal {
    QString id;
    QString nome;
    // A panel's live address is kept as its source's shared mould and the
    // stream id; it reads as the whole text.
    EnderecoFonte url;
    std::optional<QString> qualidade;
    std::optional<int> servidor;
    double peso = 0;

    bool operator==(const VarianteCanal &) const = default;
    JsonCatalogo paraJson() const;
    // The text of `paraJson`, written straight; the address through `enderecos` when given.
    void escreverJson(EscritorJson &escritor, EscritaEnderecos *enderecos = nullptr) const;
    static VarianteCanal deJson(const JsonCatalogo &j);
};

struct Canal {
    QString id;
    QString name;
    QString cat;
    QString now = QStringLiteral("—");
    QString next = QStringLiteral("—");
    int progress = 0;
    // The best variant's address, shared with it.
    EnderecoFonte url;
    std::optional<QString> epgId;
    std::optional<QString> logo;
    QList<VarianteCanal> variantes;
    std::optional<QDateTime> inicioPrograma;
    std::optional<QDateTime> fimPrograma;

    bool operator==(const Canal &) const = default;
    JsonCatalogo paraJson() const;
    // The text of `paraJson`, written straight; every address through `enderecos` when given.
    void escreverJson(EscritorJson &escritor, EscritaEnderecos *enderecos = nullptr) const;
    static Canal deJson(const JsonCatalogo &j);
};

using CanalPtr = std::shared_ptr<const Canal>;
using ListaCanais = std::shared_ptr<const std::vector<CanalPtr>>;
inline ListaCanais partilharCanais(std::vector<CanalPtr> canais) {
    return std::make_shared<const std::vector<CanalPtr>>(std::move(canais));
}

} // namespace zuna
