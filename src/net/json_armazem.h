// JSON helpers shared by the per-profile stores: every stored value is JSON
// text, read strictly (a value of another shape is an error for the reader).
#pragma once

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

// Parses `texto`; throws ErroLeituraValor when it is not JSON.
inline Json lerJson(const QString &texto) {
    const std::string bytes = utf8(texto);
    auto valor = Json::parse(bytes, nullptr, false);
    if (valor.is_discarded()) {
        throw ErroLeituraValor("valor guardado não é JSON");
    }
    return valor;
}

inline QString escreverJson(const Json &valor) {
    return deUtf8(valor.dump());
}

// A JSON number cut toward zero to an integer; a value beyond the 64-bit
// range (or not a number) throws instead of wrapping.
inline std::int64_t inteiroCortado(const Json &valor) {
    if (valor.is_number_unsigned()) {
        if (valor.get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            throw ErroLeituraValor("número fora do alcance");
        }
        return static_cast<std::int64_t>(valor.get<std::uint64_t>());
    }
    if (valor.is_number_integer()) {
        return valor.get<std::int64_t>();
    }
    if (!valor.is_number()) {
        throw ErroLeituraValor("esperava um número");
    }
    const double cortado = std::trunc(valor.get<double>());
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!std::isfinite(cortado) || cortado >= 9223372036854775808.0 || cortado < -9223372036854775808.0) {
        throw ErroLeituraValor("número fora do alcance");
    }
    return static_cast<std::int64_t>(cortado);
}

// As inteiroCortado, for values that must fit an int.
inline int inteiroCortado32(const Json &valor) {
    const std::int64_t v = inteiroCortado(valor);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        throw ErroLeituraValor("número fora do alcance");
    }
    return static_cast<int>(v);
}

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
