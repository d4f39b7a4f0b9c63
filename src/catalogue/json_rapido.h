// A JSON value read in place by simdjson, with the small part of nlohmann's
// interface the catalogue's readers use: large stored texts (the snapshot's
// titles) are read into records without building a JSON tree first.
#pragma once

#include "net/json_catalogo.h"

#include <simdjson.h>

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace zuna {

class ValorRapido {
public:
    // An object's fields listed once, for records read key after key: looking a
    // key up then starts where the last one was found, which for keys asked in
    // the order they were written is the very next field (a plain look-up goes
    // through every field before it). With keys that stand twice, either may
    // be found.
    struct Campos {
        std::vector<std::pair<std::string_view, simdjson::dom::element>> lista;
        mutable std::size_t cursor = 0;
    };

    explicit ValorRapido(simdjson::dom::element e, const Campos *campos = nullptr) : e_(e), campos_(campos) {}
    // Lists the fields of this object into `destino` (its room kept), for
    // `ValorRapido(elemento(), &destino)`; none for any other value.
    void listarCampos(Campos &destino) const;

    bool is_object() const { return e_.is_object(); }
    bool is_array() const { return e_.is_array(); }
    bool is_string() const { return e_.is_string(); }
    bool is_null() const { return e_.is_null(); }
    bool is_boolean() const { return e_.is_bool(); }
    bool is_number() const { return e_.is_number(); }
    bool is_number_integer() const { return e_.is_int64() || e_.is_uint64(); }
    bool is_number_unsigned() const { return e_.is_uint64(); }
    bool is_number_float() const { return e_.is_double(); }

    // Call only after the matching is_… check.
    template <typename T> T get() const;
    std::string_view texto() const;
    std::size_t size() const;

    class Iterador {
    public:
        explicit Iterador(simdjson::dom::array::iterator it) : it_(it) {}
        ValorRapido operator*() const { return ValorRapido(*it_); }
        Iterador &operator++() {
            ++it_;
            return *this;
        }
        bool operator!=(const Iterador &outro) const { return it_ != outro.it_; }

    private:
        simdjson::dom::array::iterator it_;
    };
    // The elements of an array (none for any other value).
    Iterador begin() const;
    Iterador end() const;

    simdjson::dom::element elemento() const { return e_; }
    const Campos *camposListados() const { return campos_; }

private:
    simdjson::dom::element e_;
    const Campos *campos_ = nullptr;
};

template <> double ValorRapido::get<double>() const;
template <> qint64 ValorRapido::get<qint64>() const;
template <> quint64 ValorRapido::get<quint64>() const;
template <> bool ValorRapido::get<bool>() const;

namespace json {
// The catalogue's readers (json_catalogo.h) for a value read in place: the same
// rules and failures.
const ValorRapido &objeto(const ValorRapido &valor, const char *oQue);
std::optional<ValorRapido> procurarCampo(const ValorRapido &objeto, const char *chave);
QString paraQString(const ValorRapido &valorTexto);
QString lerTexto(const ValorRapido &objeto, const char *chave);
QString lerTextoOu(const ValorRapido &objeto, const char *chave, const QString &predefinido);
std::optional<QString> lerTextoOpcional(const ValorRapido &objeto, const char *chave);
qint64 lerInteiro(const ValorRapido &objeto, const char *chave);
std::optional<qint64> lerInteiroOpcional(const ValorRapido &objeto, const char *chave);
double lerReal(const ValorRapido &objeto, const char *chave);
double lerRealOu(const ValorRapido &objeto, const char *chave, double predefinido);
bool lerBooleanoOu(const ValorRapido &objeto, const char *chave, bool predefinido);
QStringList lerListaTextos(const ValorRapido &objeto, const char *chave);
QStringList lerListaTextosOu(const ValorRapido &objeto, const char *chave);
QList<qint64> lerListaInteirosOu(const ValorRapido &objeto, const char *chave);
QDateTime lerData(const ValorRapido &objeto, const char *chave);
std::optional<QDateTime> lerDataTolerante(const ValorRapido &objeto, const char *chave);
} // namespace json

} // namespace zuna
