// Small forgiving reads of TMDB reply values shared by the client's readers and
// the record reader: an absent key, a null or a value of another shape reads as
// nothing, never as an error.
#pragma once

#include "metadata/cliente_tmdb.h"

#include <QString>
#include <optional>

namespace zuna::tmdb {

// The value under `chave` of an object; null for anything else or when absent.
const JsonTmdb &campo(const JsonTmdb &objeto, const char *chave);
// The text form of a value: a text as it is, a number as its digits, true or
// false; none for null or absent.
std::optional<QString> texto(const JsonTmdb &valor);
inline QString textoOuVazio(const JsonTmdb &valor) {
    return texto(valor).value_or(QString());
}
// The value when it is a JSON integer (12, not 12.0).
std::optional<qint64> inteiro(const JsonTmdb &valor);
// Any JSON number.
std::optional<double> numero(const JsonTmdb &valor);
// The array itself, or an empty one.
const JsonTmdb &lista(const JsonTmdb &valor);
// The year of a date text: its first four characters when they are digits.
std::optional<int> anoDaData(const std::optional<QString> &data);

} // namespace zuna::tmdb
