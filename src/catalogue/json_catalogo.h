// Reading and writing the catalogue's JSON forms: nlohmann's ordered JSON at the
// record boundary, Qt types inside the records.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace zuna {

using JsonCatalogo = nlohmann::ordered_json;
class ValorRapido;

// A catalogue payload that does not have the shape of its record: a required key
// missing or of another type, or an unknown enumeration name.
class ErroFormatoCatalogo : public std::runtime_error {
public:
    explicit ErroFormatoCatalogo(const QString &mensagem);
};

namespace json {

inline JsonCatalogo texto(const QString &s) {
    return JsonCatalogo(s.toStdString());
}
JsonCatalogo textoOuNulo(const std::optional<QString> &s);
JsonCatalogo listaTextos(const QStringList &l);
JsonCatalogo listaInteiros(const QList<qint64> &l);
// ISO-8601 with milliseconds; "Z" only for a time in UTC.
QString dataIso(const QDateTime &t);

const JsonCatalogo &obrigatorio(const JsonCatalogo &objeto, const char *chave);
// The object itself, or a format error naming what was read.
const JsonCatalogo &objeto(const JsonCatalogo &valor, const char *oQue);

// The value under `chave` of an object; none when absent.
const JsonCatalogo *procurarCampo(const JsonCatalogo &objeto, const char *chave);

// The readers below take a value of the catalogue's JSON (JsonCatalogo) or one
// read in place from a large stored text (ValorRapido, whose own primitives are
// in json_rapido.h).
template <typename J> QString lerTexto(const J &objeto, const char *chave);
template <typename J> QString lerTextoOu(const J &objeto, const char *chave, const QString &predefinido);
template <typename J> std::optional<QString> lerTextoOpcional(const J &objeto, const char *chave);
template <typename J> qint64 lerInteiro(const J &objeto, const char *chave);
template <typename J> std::optional<qint64> lerInteiroOpcional(const J &objeto, const char *chave);
template <typename J> double lerReal(const J &objeto, const char *chave);
template <typename J> double lerRealOu(const J &objeto, const char *chave, double predefinido);
template <typename J> bool lerBooleanoOu(const J &objeto, const char *chave, bool predefinido);
template <typename J> QStringList lerListaTextos(const J &objeto, const char *chave);
template <typename J> QStringList lerListaTextosOu(const J &objeto, const char *chave);
template <typename J> QList<qint64> lerListaInteirosOu(const J &objeto, const char *chave);
// A required date-time that must parse.
template <typename J> QDateTime lerData(const J &objeto, const char *chave);
// Absent, null, empty or unparsable: none.
template <typename J> std::optional<QDateTime> lerDataTolerante(const J &objeto, const char *chave);

QString paraQString(const JsonCatalogo &valorTexto);

} // namespace json
} // namespace zuna
