// JSON helpers shared by the per-profile stores: every stored value is JSON
// text, read strictly (a value of another shape is an error for the reader).
#pragma once

#include "net/json_externo.h"
#include "core/numero_externo.h"

#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace zuna {

using Json = nlohmann::ordered_json;

// A stored or remote value that cannot be read in full.
class ErroLeituraValor : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline std::string utf8(const QString &texto) {
    return texto.toStdString();
}

inline QString deUtf8(const std::string &texto) {
    return QString::fromStdString(texto);
}

// Parses `texto` through the depth-capped reader of outside JSON: what the
// stores hold came from the cloud or a file that may have been altered.
// Throws ErroLeituraValor when it is not JSON or nests too deeply.
inline Json lerJson(const QString &texto) {
    const std::string bytes = utf8(texto);
    try {
        return lerJsonExterno(bytes);
    } catch (const ErroJsonExterno &e) {
        throw ErroLeituraValor(std::string("valor guardado ilegível: ") + e.what());
    }
}

inline QString escreverJson(const Json &valor) {
    return deUtf8(valor.dump());
}

// A JSON number cut toward zero to an `Inteiro`; a value beyond its range
// (or not a number) throws instead of wrapping.
template <class Inteiro>
Inteiro inteiroCortadoEm(const Json &valor) {
    if (!valor.is_number()) {
        throw ErroLeituraValor("esperava um número");
    }
    const auto v = inteiroJsonQueCabe<Inteiro>(valor);
    if (!v) {
        throw ErroLeituraValor("número fora do alcance");
    }
    return *v;
}

// A 64-bit integer (see inteiroCortadoEm).
inline std::int64_t inteiroCortado(const Json &valor) { return inteiroCortadoEm<std::int64_t>(valor); }

// As inteiroCortado, for values that must fit an int.
inline int inteiroCortado32(const Json &valor) { return inteiroCortadoEm<int>(valor); }

// A JSON list of texts; anything else throws.
inline QStringList lerListaTextos(const Json &valor) {
    if (!valor.is_array()) {
        throw ErroLeituraValor("esperava uma lista de textos");
    }
    QStringList lista;
    lista.reserve(static_cast<qsizetype>(valor.size()));
    for (const auto &item : valor) {
        if (!item.is_string()) {
            throw ErroLeituraValor("esperava uma lista de textos");
        }
        lista.append(deUtf8(item.get<std::string>()));
    }
    return lista;
}

inline Json jsonListaTextos(const QStringList &lista) {
    auto valor = Json::array();
    for (const auto &item : lista) {
        valor.push_back(utf8(item));
    }
    return valor;
}

// The text under `chave` of an object, or throws.
inline QString textoObrigatorio(const Json &objeto, const char *chave) {
    auto it = objeto.find(chave);
    if (it == objeto.end() || !it->is_string()) {
        throw ErroLeituraValor(std::string("campo ") + chave + " em falta ou não é texto");
    }
    return deUtf8(it->get<std::string>());
}

} // namespace zuna
