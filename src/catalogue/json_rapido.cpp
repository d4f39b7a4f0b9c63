/*
 * Gives values parsed by simdjson the same primitives the catalogue's readers use on nlohmann
 * JSON. A value wraps an element of the parsed document, and its texts are views into that
 * document, so both need it alive. For an object read field by field, listarCampos first lays the
 * fields out in a list, and procurarCampo then searches that list from a moving cursor instead of
 * walking the object.
 */
#include "catalogue/json_rapido.h"

#include "net/json_catalogo_modelos.h"

namespace zuna {

// The conversions in these get specialisations throw simdjson's own error on a mismatch, so the
// type is to be tested first.
template <> double ValorRapido::get<double>() const {
    return double(e_.get_double());
}
template <> qint64 ValorRapido::get<qint64>() const {
    return static_cast<qint64>(int64_t(e_.get_int64()));
}
template <> quint64 ValorRapido::get<quint64>() const {
    return static_cast<quint64>(uint64_t(e_.get_uint64()));
}
template <> bool ValorRapido::get<bool>() const {
    return bool(e_.get_bool());
}

std::string_view ValorRapido::texto() const {
    return std::string_view(e_.get_string());
}

// A scalar or null has size 0, the same as an empty list or object.
std::size_t ValorRapido::size() const {
    simdjson::dom::array a;
    if (e_.get_array().get(a) == simdjson::SUCCESS) {
        return a.size();
    }
    simdjson::dom::object o;
    if (e_.get_object().get(o) == simdjson::SUCCESS) {
        return o.size();
    }
    return 0;
}

void ValorRapido::listarCampos(Campos &destino) const {
    destino.lista.clear();
    // The cursor belongs to the previous object's fields, so it starts over with the new list.
    destino.cursor = 0;
    simdjson::dom::object o;
    if (e_.get_object().get(o) == simdjson::SUCCESS) {
        for (const auto campo : o) {
            destino.lista.emplace_back(campo.key, campo.value);
        }
    }
}

namespace {
// Turns simdjson's error code into the catalogue's format error, so looping over a value that is
// not a list throws before the first element.
simdjson::dom::array comoLista(simdjson::dom::element e) {
    simdjson::dom::array a;
    if (e.get_array().get(a) != simdjson::SUCCESS) {
        throw ErroFormatoCatalogo(QStringLiteral("esperada uma lista"));
    }
    return a;
}
} // namespace

ValorRapido::Iterador ValorRapido::begin() const {
    return Iterador(comoLista(e_).begin());
}

ValorRapido::Iterador ValorRapido::end() const {
    return Iterador(comoLista(e_).end());
}

namespace json {

std::optional<ValorRapido> procurarCampo(const ValorRapido &objeto, const char *chave) {
    if (const ValorRapido::Campos *campos = objeto.camposListados()) {
        const std::size_t n = campos->lista.size();
        const std::string_view procurada(chave);
        for (std::size_t i = 0; i < n; ++i) {
            // The search resumes after the last hit and wraps round. With fields a, b, c read in
            // that order, each is found at the first comparison; after c the cursor is 3, and 3 %
            // 3 leads back to a. With no fields the loop does not run, so there is no division by
            // zero. A missing key costs a full round and leaves the cursor where it was.
            const std::size_t onde = (campos->cursor + i) % n;
            if (campos->lista[onde].first == procurada) {
                campos->cursor = onde + 1;
                return ValorRapido(campos->lista[onde].second);
            }
        }
        return std::nullopt;
    }
    simdjson::dom::object o;
    if (objeto.elemento().get_object().get(o) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    simdjson::dom::element v;
    if (o.at_key(chave).get(v) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    return ValorRapido(v);
}

// The length is passed along because a view need not end in a null byte; the QString is a copy and
// may outlive the document.
QString paraQString(const ValorRapido &valorTexto) {
    const std::string_view t = valorTexto.texto();
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

const ValorRapido &objeto(const ValorRapido &valor, const char *oQue) {
    if (!valor.is_object()) {
        throw ErroFormatoCatalogo(QStringLiteral("%1: esperado um objeto JSON").arg(QString::fromUtf8(oQue)));
    }
    return valor;
}

ZUNA_DEFINIR_LEITORES_JSON(ValorRapido)

} // namespace json
} // namespace zuna
