/*
 * Converts between nlohmann JSON and Qt values, reporting a payload of the wrong shape as
 * ErroFormatoCatalogo. A read finds the key, tests the value's type and only then converts it, so
 * the readers do not run into nlohmann's own type errors. Readers of required keys refuse a
 * missing key. The Ou and Opcional ones turn a missing key or null into a default or none, yet
 * still throw on a value of another type. No state is kept between calls.
 */
#include "catalogue/json_catalogo.h"

#include <cmath>

namespace zuna {

ErroFormatoCatalogo::ErroFormatoCatalogo(const QString &mensagem)
    : std::runtime_error(mensagem.toStdString()) {
}

namespace json {

namespace {
// Being noreturn, it lets a reader go straight on to the conversion after its type test. A text
// under the key "ano" read as an integer gives "chave 'ano': esperado inteiro".
[[noreturn]] void falhar(const char *chave, const char *esperado) {
    throw ErroFormatoCatalogo(
        QStringLiteral("chave '%1': esperado %2").arg(QString::fromUtf8(chave), QString::fromUtf8(esperado)));
}

// Whole numbers written as floats count too: 12.0 passes, 12.5 does not. The bound lies just under
// 2^53, so an accepted float is still held exactly and fits a qint64.
bool eInteiro(const JsonCatalogo &v) {
    if (v.is_number_integer()) {
        return true;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        return std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15;
    }
    return false;
}

// Call only after eInteiro has accepted the value: the last branch takes whatever is left to be a
// whole float.
qint64 comoInteiro(const JsonCatalogo &v) {
    // Asked first because nlohmann's is_number_integer is also true for unsigned values.
    if (v.is_number_unsigned()) {
        return static_cast<qint64>(v.get<quint64>());
    }
    if (v.is_number_integer()) {
        return v.get<qint64>();
    }
    return static_cast<qint64>(v.get<double>());
}

// A value that is not an object has no keys for nlohmann's find, so it reads as a missing key
// rather than an error. The pointer leads into `objeto` and holds only while that is alive and
// unchanged.
const JsonCatalogo *procurar(const JsonCatalogo &objeto, const char *chave) {
    const auto it = objeto.find(chave);
    return it == objeto.end() ? nullptr : &*it;
}
} // namespace

// The value must already be known to be a string; otherwise get_ref throws nlohmann's type error,
// not ErroFormatoCatalogo.
QString paraQString(const JsonCatalogo &valorTexto) {
    return QString::fromStdString(valorTexto.get_ref<const std::string &>());
}

// None is written as null, which lerTextoOpcional reads back as none; an empty text stays "" and
// remains distinct from it.
JsonCatalogo textoOuNulo(const std::optional<QString> &s) {
    return s ? texto(*s) : JsonCatalogo(nullptr);
}

JsonCatalogo listaTextos(const QStringList &l) {
    // Starting from an array makes an empty list come out as []; a default value would stay null,
    // which lerListaTextos refuses.
    JsonCatalogo a = JsonCatalogo::array();
    for (const QString &s : l) {
        a.push_back(s.toStdString());
    }
    return a;
}

JsonCatalogo listaInteiros(const QList<qint64> &l) {
    JsonCatalogo a = JsonCatalogo::array();
    for (qint64 n : l) {
        a.push_back(n);
    }
    return a;
}

// An invalid time gives an empty text, which lerData refuses and lerDataTolerante reads as none.
QString dataIso(const QDateTime &t) {
    return t.toString(Qt::ISODateWithMs);
}

// Returns the same reference it was given, so the check can wrap an argument without copying; the
// value must outlive the result.
const JsonCatalogo &objeto(const JsonCatalogo &valor, const char *oQue) {
    if (!valor.is_object()) {
        throw ErroFormatoCatalogo(QStringLiteral("%1: esperado um objeto JSON").arg(QString::fromUtf8(oQue)));
    }
    return valor;
}

// A key holding null counts as present here; it is the caller's type test that then refuses it.
const JsonCatalogo &obrigatorio(const JsonCatalogo &objeto, const char *chave) {
    const JsonCatalogo *v = procurar(objeto, chave);
    if (!v) {
        throw ErroFormatoCatalogo(QStringLiteral("chave '%1' em falta").arg(QString::fromUtf8(chave)));
    }
    return *v;
}

QString lerTexto(const JsonCatalogo &objeto, const char *chave) {
    const JsonCatalogo &v = obrigatorio(objeto, chave);
    if (!v.is_string()) {
        falhar(chave, "texto");
    }
    return paraQString(v);
}

QString lerTextoOu(const JsonCatalogo &objeto, const char *chave, const QString &predefinido) {
    const JsonCatalogo *v = procurar(objeto, chave);
    if (!v || v->is_null()) {
        return predefinido;
    }
    if (!v->is_string()) {
        falhar(chave, "texto");
    }
    return paraQString(*v);
}

std::optional<QString> lerTextoOpcional(const JsonCatalogo &objeto, const char *chave) {
    const JsonCatalogo *v = procurar(objeto, chave);
    if (!v || v->is_null()) {
        return std::nullopt;
    }
    if (!v->is_string()) {
        falhar(chave, "texto ou null");
    }
    return paraQString(*v);
}

// Reads 7 and 7.0 alike as 7; the text "7" throws.
qint64 lerInteiro(const JsonCatalogo &objeto, const char *chave) {
    const JsonCatalogo &v = obrigatorio(objeto, chave);
    if (!eInteiro(v)) {
        falhar(chave, "inteiro");
    }
    return comoInteiro(v);
}

std::optional<qint64> lerInteiroOpcional(const JsonCatalogo &objeto, const char *chave) {
    const JsonCatalogo *v = procurar(objeto, chave);
    if (!v || v->is_null()) {
        return std::nullopt;
    }
    if (!eInteiro(*v)) {
        falhar(chave, "inteiro ou null");
    }
    return comoInteiro(*v);
}

// Integers are accepted as well: 7 reads as 7.0.
double lerReal(const JsonCatalogo &objeto, const char *chave) {
    const JsonCatalogo &v = obrigatorio(objeto, chave);
    if (!v.is_number()) {
        falhar(chave, "número");
    }
    return v.get<double>();
}

double lerRealOu(const JsonCatalogo &objeto, const char *chave, double predefinido) {
    const JsonCatalogo *v = procurar(objeto, chave);
    if (!v || v->is_null()) {
        return predefinido;
    }
    if (!v->is_number()) {
        falhar(chave, "número");
    }
    return v->get<double>();
}

// Only true and false are taken; 0 or 1 throws instead of being converted.
bool lerBooleanoOu(const JsonCatalogo &objeto, const char *chave, bool predefinido) {
    const JsonCatalogo *v = procurar(objeto, chave);
    if (!v || v->is_null()) {
        return predefinido;
    }
    if (!v->is_boolean()) {
        falhar(chave, "booleano");
    }
    return v->get<bool>();
}

namespace {
// One element that is not a string, null included, refuses the whole list; nothing is skipped.
QStringList textosDe(const JsonCatalogo &v, const char *chave) {
    if (!v.is_array()) {
        falhar(chave, "lista de textos");
    }
    QStringList l;
    l.reserve(static_cast<qsizetype>(v.size()));
    for (const JsonCatalogo &e : v) {
        if (!e.is_string()) {
            falhar(chave, "lista de textos");
        }
        l.push_back(paraQString(e));
    }
    return l;
}
} // namespace

QStringList lerListaTextos(const JsonCatalogo &objeto, const char *chave) {
    return textosDe(obrigatorio(objeto, chave), chave);
}

QStringList lerListaTextosOu(const JsonCatalogo &objeto, const char *chave) {
    const JsonCatalogo *v = procurar(objeto, chave);
    if (!v || v->is_null()) {
        return {};
    }
    return textosDe(*v, chave);
}

QList<qint64> lerListaInteirosOu(const JsonCatalogo &objeto, const char *chave) {
    const JsonCatalogo *v = procurar(objeto, chave);
    if (!v || v->is_null()) {
        return {};
    }
    if (!v->is_array()) {
        falhar(chave, "lista de inteiros");
    }
    QList<qint64> l;
    for (const JsonCatalogo &e : *v) {
        if (!eInteiro(e)) {
            falhar(chave, "lista de inteiros");
        }
        l.push_back(comoInteiro(e));
    }
    return l;
}

QDateTime lerData(const JsonCatalogo &objeto, const char *chave) {
    const QString s = lerTexto(objeto, chave);
    const QDateTime t = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!t.isValid()) {
        falhar(chave, "data ISO-8601");
    }
    return t;
}

// The one reader here that never reports a bad value: a number, an empty text or an unparsable
// date all give none, so one bad date does not reject the record around it.
std::optional<QDateTime> lerDataTolerante(const JsonCatalogo &objeto, const char *chave) {
    const JsonCatalogo *v = procurar(objeto, chave);
    if (!v || !v->is_string()) {
        return std::nullopt;
    }
    const QDateTime t = QDateTime::fromString(paraQString(*v), Qt::ISODateWithMs);
    if (!t.isValid()) {
        return std::nullopt;
    }
    return t;
}

} // namespace json
} // namespace zuna
