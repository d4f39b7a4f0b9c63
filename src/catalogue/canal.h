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

// A variant's id, "x" + source id + ":" + stream id: the source's part is one
// text shared by every variant of the source and the stream id is kept as a
// number; it reads as the whole text. Any other id is kept as it is.
class IdVariante {
public:
    IdVariante() = default;
    IdVariante(QString texto) : texto_(std::move(texto)) {}
    IdVariante(const char *texto) : texto_(QString::fromUtf8(texto)) {}
    // `prefixo` ends in the source's part ("x<source>:"); the caller shares it.
    static IdVariante comPrefixo(const QString &prefixo, qint64 numero);

    QString texto() const;
    operator QString() const { return texto(); }
    bool isEmpty() const { return numero_ < 0 && texto_.isEmpty(); }
    // Whether the id is kept in parts (for tests of the sharing).
    bool emPartes() const { return numero_ >= 0; }

    bool operator==(const IdVariante &o) const;
    bool operator==(const QString &o) const { return texto() == o; }

private:
    // The id itself, or the shared prefix when `numero_` is not negative.
    QString texto_;
    qint64 numero_ = -1;
};

// One source stream of a channel.
struct VarianteCanal {
    IdVariante id;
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
