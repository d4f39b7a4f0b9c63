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

QString lerTexto(const JsonCatalogo &objeto, const char *chave);
QString lerTextoOu(const JsonCatalogo &objeto, const char *chave, const QString &predefinido);
std::optional<QString> lerTextoOpcional(const JsonCatalogo &objeto, const char *chave);
qint64 lerInteiro(const JsonCatalogo &objeto, const char *chave);
std::optional<qint64> lerInteiroOpcional(const JsonCatalogo &objeto, const char *chave);
double lerReal(const JsonCatalogo &objeto, const char *chave);
double lerRealOu(const JsonCatalogo &objeto, const char *chave, double predefinido);
bool lerBooleanoOu(const JsonCatalogo &objeto, const char *chave, bool predefinido);
QStringList lerListaTextos(const JsonCatalogo &objeto, const char *chave);
QStringList lerListaTextosOu(const JsonCatalogo &objeto, const char *chave);
QList<qint64> lerListaInteirosOu(const JsonCatalogo &objeto, const char *chave);
// A required date-time that must parse.
QDateTime lerData(const JsonCatalogo &objeto, const char *chave);
// Absent, null, empty or unparsable: none.
std::optional<QDateTime> lerDataTolerante(const JsonCatalogo &objeto, const char *chave);

QString paraQString(const JsonCatalogo &valorTexto);

} // namespace json
} // namespace zuna
