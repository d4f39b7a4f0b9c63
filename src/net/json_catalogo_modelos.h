// The catalogue's JSON readers, written once for every kind of value they read
// (nlohmann's values and values read in place by simdjson). Included only by
// the files that instantiate them for a kind of value.
#pragma once

#include "net/json_catalogo.h"

#include <cmath>

namespace zuna::json {

namespace detalhe {

// Control never comes back from this call. The type checks below rely on that: they have no return
// or else after it, and the conversion that follows runs only on a value of the right kind.
[[noreturn]] void falhar(const char *chave, const char *esperado);

// Accepts whole numbers however they are written: 12 and 12.0 pass, 12.5 and the text "12" do not.
template <typename J> bool eInteiro(const J &v) {
    if (v.is_number_integer()) {
        return true;
    }
    if (v.is_number_float()) {
        const double d = v.template get<double>();
        // The bound lies just under 2^53 (about 9.007e15), up to which a double holds every whole
        // number exactly. It also keeps the later cast to qint64 in range, so 1e16 written as a
        // float is refused.
        return std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15;
    }
    return false;
}

// Call it only on a value eInteiro has accepted; a fraction would otherwise lose its decimals
// silently.
template <typename J> qint64 comoInteiro(const J &v) {
    // nlohmann answers true to is_number_integer() for unsigned values too, so they are picked out
    // first.
    if (v.is_number_unsigned()) {
        return static_cast<qint64>(v.template get<quint64>());
    }
    if (v.is_number_integer()) {
        return v.template get<qint64>();
    }
    return static_cast<qint64>(v.template get<double>());
}

// The value under `chave`, or the format error for a missing key.
template <typename J> auto exigir(const J &objeto, const char *chave) {
    auto v = procurarCampo(objeto, chave);
    if (!v) {
        throw ErroFormatoCatalogo(QStringLiteral("chave '%1' em falta").arg(QString::fromUtf8(chave)));
    }
    return v;
}

// One element that is not a string rejects the whole list, and the error names the list's key, not
// the position. An empty array gives an empty list.
template <typename J> QStringList textosDe(const J &v, const char *chave) {
    if (!v.is_array()) {
        falhar(chave, "lista de textos");
    }
    QStringList l;
    l.reserve(static_cast<qsizetype>(v.size()));
    for (const auto &e : v) {
        if (!e.is_string()) {
            falhar(chave, "lista de textos");
        }
        l.push_back(paraQString(e));
    }
    return l;
}

} // namespace detalhe

namespace modelo {

template <typename J> QString lerTexto(const J &objeto, const char *chave) {
    const auto v = detalhe::exigir(objeto, chave);
    // A null fails this check as well, so a required text must be there and be a string.
    // lerTextoOu and lerTextoOpcional are the readers that let null through.
    if (!v->is_string()) {
        detalhe::falhar(chave, "texto");
    }
    return paraQString(*v);
}

// A missing key and a null both give the default, but a value of another type still fails. An
// empty string counts as a value and is returned as it is.
template <typename J> QString lerTextoOu(const J &objeto, const char *chave, const QString &predefinido) {
    const auto v = procurarCampo(objeto, chave);
    if (!v || v->is_null()) {
        return predefinido;
    }
    if (!v->is_string()) {
        detalhe::falhar(chave, "texto");
    }
    return paraQString(*v);
}

template <typename J> std::optional<QString> lerTextoOpcional(const J &objeto, const char *chave) {
    const auto v = procurarCampo(objeto, chave);
    if (!v || v->is_null()) {
        return std::nullopt;
    }
    if (!v->is_string()) {
        detalhe::falhar(chave, "texto ou null");
    }
    return paraQString(*v);
}

template <typename J> qint64 lerInteiro(const J &objeto, const char *chave) {
    const auto v = detalhe::exigir(objeto, chave);
    // The check must come before the conversion, which does not test for fractions or range
    // itself.
    if (!detalhe::eInteiro(*v)) {
        detalhe::falhar(chave, "inteiro");
    }
    return detalhe::comoInteiro(*v);
}

// Absence and null become nullopt, so a caller can tell them from a real 0.
template <typename J> std::optional<qint64> lerInteiroOpcional(const J &objeto, const char *chave) {
    const auto v = procurarCampo(objeto, chave);
    if (!v || v->is_null()) {
        return std::nullopt;
    }
    if (!detalhe::eInteiro(*v)) {
        detalhe::falhar(chave, "inteiro ou null");
    }
    return detalhe::comoInteiro(*v);
}

// Whole numbers are accepted too: 12 reads as 12.0.
template <typename J> double lerReal(const J &objeto, const char *chave) {
    const auto v = detalhe::exigir(objeto, chave);
    if (!v->is_number()) {
        detalhe::falhar(chave, "número");
    }
    return v->template get<double>();
}

template <typename J> double lerRealOu(const J &objeto, const char *chave, double predefinido) {
    const auto v = procurarCampo(objeto, chave);
    if (!v || v->is_null()) {
        return predefinido;
    }
    if (!v->is_number()) {
        detalhe::falhar(chave, "número");
    }
    return v->template get<double>();
}

// Only true and false count as booleans; 0, 1 or "true" fail instead of being converted.
template <typename J> bool lerBooleanoOu(const J &objeto, const char *chave, bool predefinido) {
    const auto v = procurarCampo(objeto, chave);
    if (!v || v->is_null()) {
        return predefinido;
    }
    if (!v->is_boolean()) {
        detalhe::falhar(chave, "booleano");
    }
    return v->template get<bool>();
}

template <typename J> QStringList lerListaTextos(const J &objeto, const char *chave) {
    // The temporary that exigir returns lives until the end of this expression, so the value stays
    // usable while textosDe builds the list.
    return detalhe::textosDe(*detalhe::exigir(objeto, chave), chave);
}

// A missing key, a null and an empty array all give an empty list, and the caller cannot tell them
// apart.
template <typename J> QStringList lerListaTextosOu(const J &objeto, const char *chave) {
    const auto v = procurarCampo(objeto, chave);
    if (!v || v->is_null()) {
        return {};
    }
    return detalhe::textosDe(*v, chave);
}

// Elements follow the same rule as single integers: [1, 2.0] gives 1 and 2, while [1, null] fails
// as a whole.
template <typename J> QList<qint64> lerListaInteirosOu(const J &objeto, const char *chave) {
    const auto v = procurarCampo(objeto, chave);
    if (!v || v->is_null()) {
        return {};
    }
    if (!v->is_array()) {
        detalhe::falhar(chave, "lista de inteiros");
    }
    QList<qint64> l;
    for (const auto &e : *v) {
        if (!detalhe::eInteiro(e)) {
            detalhe::falhar(chave, "lista de inteiros");
        }
        l.push_back(detalhe::comoInteiro(e));
    }
    return l;
}

template <typename J> QDateTime lerData(const J &objeto, const char *chave) {
    // The qualified name picks the template above, not the plain function of the same name that
    // the macro defines. A missing key or a value that is not text already fails here.
    const QString s = modelo::lerTexto(objeto, chave);
    // Milliseconds may be present or left out. Text without an offset or a Z is taken as local
    // time.
    const QDateTime t = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!t.isValid()) {
        detalhe::falhar(chave, "data ISO-8601");
    }
    return t;
}

// The forgiving counterpart of lerData: a missing key, a null, another type and text that is not a
// date all give nullopt, so a bad date does not cost the caller the rest of the object.
template <typename J> std::optional<QDateTime> lerDataTolerante(const J &objeto, const char *chave) {
    const auto v = procurarCampo(objeto, chave);
    if (!v || !v->is_string()) {
        return std::nullopt;
    }
    const QDateTime t = QDateTime::fromString(paraQString(*v), Qt::ISODateWithMs);
    if (!t.isValid()) {
        return std::nullopt;
    }
    return t;
}

} // namespace modelo

// Every reader for one kind of value, defined where that kind is (plain
// functions, so a reader can still be handed on by name).
#define ZUNA_DEFINIR_LEITORES_JSON(J)                                                                              \
    QString lerTexto(const J &o, const char *c) { return modelo::lerTexto(o, c); }                               \
    QString lerTextoOu(const J &o, const char *c, const QString &p) { return modelo::lerTextoOu(o, c, p); }      \
    std::optional<QString> lerTextoOpcional(const J &o, const char *c) { return modelo::lerTextoOpcional(o, c); } \
    qint64 lerInteiro(const J &o, const char *c) { return modelo::lerInteiro(o, c); }                            \
    std::optional<qint64> lerInteiroOpcional(const J &o, const char *c) {                                        \
        return modelo::lerInteiroOpcional(o, c);                                                                 \
    }                                                                                                            \
    double lerReal(const J &o, const char *c) { return modelo::lerReal(o, c); }                                  \
    double lerRealOu(const J &o, const char *c, double p) { return modelo::lerRealOu(o, c, p); }                 \
    bool lerBooleanoOu(const J &o, const char *c, bool p) { return modelo::lerBooleanoOu(o, c, p); }             \
    QStringList lerListaTextos(const J &o, const char *c) { return modelo::lerListaTextos(o, c); }               \
    QStringList lerListaTextosOu(const J &o, const char *c) { return modelo::lerListaTextosOu(o, c); }           \
    QList<qint64> lerListaInteirosOu(const J &o, const char *c) { return modelo::lerListaInteirosOu(o, c); }     \
    QDateTime lerData(const J &o, const char *c) { return modelo::lerData(o, c); }                               \
    std::optional<QDateTime> lerDataTolerante(const J &o, const char *c) { return modelo::lerDataTolerante(o, c); }

} // namespace zuna::json
