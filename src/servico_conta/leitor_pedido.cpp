/*
 * Turns a request's JSON body and query values into checked C++ values, throwing an error that
 * names the field when one does not fit. `lerCorpoJson` comes first and yields an object;
 * `LeitorCampos` then reads its fields, with `valor` doing the lookup for every reader. The
 * optional readers return nothing only for a missing field, or a null one in JSON; a value of the
 * wrong kind always throws.
 */
#include "servico_conta/leitor_pedido.h"

#include "net/json_externo.h"

#include <QRegularExpression>
#include <QUrl>

namespace zuna::conta {

Json lerCorpoJson(const QByteArray &corpo) {
    // The parser refuses bytes that are not UTF-8 as well: a body that is not
    // could not be stored and handed back as it came.
    Json valor;
    try {
        valor = lerJsonExterno(std::string_view(corpo.constData(), static_cast<std::size_t>(corpo.size())));
    } catch (const ErroJsonExterno &) {
        throw ErroFuncao(400, QStringLiteral("json_invalido"));
    }
    // Valid JSON such as [] or 5 is refused too, with the same error as broken text.
    if (!valor.is_object()) {
        throw ErroFuncao(400, QStringLiteral("json_invalido"));
    }
    return valor;
}

LeitorCampos::LeitorCampos(const Json &objeto, QString prefixo) : objeto_(objeto), prefixo_(std::move(prefixo)) {
}

// A field holding null is still found, so callers test for null themselves. When the value is not
// an object, every field counts as absent.
const Json *LeitorCampos::valor(const char *chave) const {
    if (!objeto_.is_object()) {
        return nullptr;
    }
    const auto it = objeto_.find(chave);
    return it == objeto_.end() ? nullptr : &*it;
}

// Builds the error without throwing it; callers write the `throw`. The prefix goes straight before
// the key, so it must bring its own separator.
ErroFuncao LeitorCampos::erro(const char *chave) const {
    return campoInvalido(prefixo_ + QString::fromUtf8(chave));
}

bool LeitorCampos::tem(const char *chave) const {
    const Json *v = valor(chave);
    return v && !v->is_null();
}

QString LeitorCampos::texto(const char *chave, qsizetype maximo) const {
    const auto t = textoOpcional(chave, maximo);
    if (!t || t->isEmpty()) {
        throw erro(chave);
    }
    return *t;
}

// The limit counts UTF-16 units, so an emoji takes two. An empty string is returned as a value
// here, while `texto` refuses it.
std::optional<QString> LeitorCampos::textoOpcional(const char *chave, qsizetype maximo) const {
    const Json *v = valor(chave);
    if (!v || v->is_null()) {
        return std::nullopt;
    }
    if (!v->is_string()) {
        throw erro(chave);
    }
    const QString t = QString::fromStdString(v->get_ref<const std::string &>());
    if (t.size() > maximo) {
        throw erro(chave);
    }
    return t;
}

qint64 LeitorCampos::inteiro(const char *chave) const {
    const auto n = inteiroOpcional(chave);
    if (!n) {
        throw erro(chave);
    }
    return *n;
}

std::optional<qint64> LeitorCampos::inteiroOpcional(const char *chave) const {
    const Json *v = valor(chave);
    if (!v || v->is_null()) {
        return std::nullopt;
    }
    if (v->is_number_unsigned()) {
        const auto n = v->get<std::uint64_t>();
        // Above 9223372036854775807 the cast would turn the number negative.
        if (n > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
            throw erro(chave);
        }
        return static_cast<qint64>(n);
    }
    // Also refuses 1.0, which the parser keeps as a floating-point number.
    if (!v->is_number_integer()) {
        throw erro(chave);
    }
    return v->get<qint64>();
}

bool LeitorCampos::booleano(const char *chave, bool predefinido) const {
    const Json *v = valor(chave);
    if (!v || v->is_null()) {
        return predefinido;
    }
    if (!v->is_boolean()) {
        throw erro(chave);
    }
    return v->get<bool>();
}

const Json &LeitorCampos::lista(const char *chave) const {
    const Json *v = valor(chave);
    if (!v || !v->is_array()) {
        throw erro(chave);
    }
    return *v;
}

std::optional<QString> textoConsultaOpcional(const QUrlQuery &consulta, const char *chave, qsizetype maximo) {
    const QString nome = QString::fromUtf8(chave);
    if (!consulta.hasQueryItem(nome)) {
        return std::nullopt;
    }
    const QString valor = consulta.queryItemValue(nome, QUrl::FullyDecoded);
    if (valor.size() > maximo) {
        throw campoInvalido(nome);
    }
    return valor;
}

QString textoConsulta(const QUrlQuery &consulta, const char *chave, qsizetype maximo) {
    const auto valor = textoConsultaOpcional(consulta, chave, maximo);
    if (!valor || valor->isEmpty()) {
        throw campoInvalido(QString::fromUtf8(chave));
    }
    return *valor;
}

// `?n=` is an error and not an absent value, as the pattern wants at least one digit. Eighteen
// digits at most always fit a qint64, so the conversion cannot overflow.
std::optional<qint64> inteiroConsultaOpcional(const QUrlQuery &consulta, const char *chave) {
    const auto valor = textoConsultaOpcional(consulta, chave, 24);
    if (!valor) {
        return std::nullopt;
    }
    static const QRegularExpression forma(QStringLiteral("^[+-]?[0-9]{1,18}$"));
    if (!forma.match(*valor).hasMatch()) {
        throw campoInvalido(QString::fromUtf8(chave));
    }
    return valor->toLongLong();
}

qint64 inteiroConsulta(const QUrlQuery &consulta, const char *chave) {
    const auto n = inteiroConsultaOpcional(consulta, chave);
    if (!n) {
        throw campoInvalido(QString::fromUtf8(chave));
    }
    return *n;
}

} // namespace zuna::conta
