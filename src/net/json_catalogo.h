// Reading and writing the catalogue's JSON forms: nlohmann's ordered JSON at the
// record boundary, Qt types inside the records.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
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

JsonCatalogo texto(const QString &s);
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

// Texts a service sends that reach a screen are held to what a screen can
// show: laying out a megabyte of text blocks the interface thread for seconds.
inline constexpr qsizetype maximoTextoCurto = 256;   // names, contacts, addresses
inline constexpr qsizetype maximoTextoLongo = 4000;  // messages
// `texto` when it fits in `maximo` characters; else its start, never split
// inside a character, followed by "…".
QString cortarParaEcra(const QString &texto, qsizetype maximo);
std::optional<QString> cortarParaEcra(const std::optional<QString> &texto, qsizetype maximo);

} // namespace json
} // namespace zuna
