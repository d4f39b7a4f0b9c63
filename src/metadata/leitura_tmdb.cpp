/*
 * Reads single values out of parsed TMDB JSON, answering an unexpected shape with a null, an empty
 * array or nothing. `campo` and `lista` hand back references, into the caller's document or to a
 * static value, which the other readers turn into optionals.
 */
#include "metadata/leitura_tmdb.h"

#include "core/numero_externo.h"

#include <nlohmann/json.hpp>

namespace zuna::tmdb {

namespace {
const JsonTmdb &nulo() {
    // One static null, so that `campo` can return a reference that stays valid and its calls can
    // be nested.
    static const JsonTmdb valor;
    return valor;
}
} // namespace

const JsonTmdb &campo(const JsonTmdb &objeto, const char *chave) {
    if (!objeto.is_object()) {
        return nulo();
    }
    const auto it = objeto.find(chave);
    return it == objeto.end() ? nulo() : *it;
}

std::optional<QString> texto(const JsonTmdb &valor) {
    if (valor.is_null()) {
        return std::nullopt;
    }
    if (valor.is_string()) {
        return QString::fromStdString(valor.get_ref<const std::string &>());
    }
    // Arrays and objects also end up here, as compact JSON text.
    return QString::fromStdString(valor.dump());
}

std::optional<qint64> inteiro(const JsonTmdb &valor) {
    // Signed or unsigned integers only: 12.0 is not read.
    if (!valor.is_number_integer()) {
        return std::nullopt;
    }
    return inteiroJsonQueCabe<qint64>(valor);
}

std::optional<double> numero(const JsonTmdb &valor) {
    if (valor.is_number()) {
        return valor.get<double>();
    }
    return std::nullopt;
}

const JsonTmdb &lista(const JsonTmdb &valor) {
    static const JsonTmdb vazia = JsonTmdb::array();
    return valor.is_array() ? valor : vazia;
}

std::optional<int> anoDaData(const std::optional<QString> &data) {
    if (!data || data->size() < 4) {
        return std::nullopt;
    }
    int ano = 0;
    for (qsizetype i = 0; i < 4; ++i) {
        const QChar c = data->at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        // "2024-05-01" goes 2, 20, 202, 2024; what follows the fourth character is not looked at.
        ano = ano * 10 + (c.unicode() - '0');
    }
    return ano;
}

} // namespace zuna::tmdb
