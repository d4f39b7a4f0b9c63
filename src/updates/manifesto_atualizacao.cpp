/*
 * Turns the decoded reply of the update service into a typed offer, or into none. Missing or
 * mistyped required fields mean no offer, while a mistyped `url`, `sha256` or `tamanho` throws.
 * Notes are read leniently: an entry that does not fit is passed over and the rest still count.
 */
#include "updates/manifesto_atualizacao.h"

#include <nlohmann/json.hpp>

namespace zuna {

namespace {

using Json = nlohmann::ordered_json;

QString texto(const Json &v) {
    return QString::fromStdString(v.get<std::string>());
}

// A note in its text form: a string as it is, anything else as JSON writes it (7 → "7").
QStringList lerNotas(const Json &objeto) {
    // A missing `notas`, or one that is not an array, gives the same empty list as an empty array.
    QStringList notas;
    const auto it = objeto.find("notas");
    if (it == objeto.end() || !it->is_array()) {
        return notas;
    }
    for (const auto &n : *it) {
        notas << (n.is_string() ? texto(n) : QString::fromStdString(n.dump()));
    }
    return notas;
}

// A value that may be absent or null; any other type than `tipo` fails the check.
template <typename Ler>
auto lerOpcional(const Json &objeto, const char *chave, bool (Json::*tipo)() const noexcept, Ler ler)
    -> std::optional<decltype(ler(objeto))> {
    // `tipo` is a type test of Json itself, called on the value found: with is_number_integer, 12
    // passes to `ler`, 12.0 throws, and null counts as absent.
    const auto it = objeto.find(chave);
    if (it == objeto.end() || it->is_null()) {
        return std::nullopt;
    }
    if (!((*it).*tipo)()) {
        throw ErroManifesto(std::string("manifesto: tipo inesperado em ") + chave);
    }
    return ler(*it);
}

} // namespace

QList<NotasVersao> lerNotasVersoes(const Json &valor) {
    QList<NotasVersao> lista;
    if (!valor.is_array()) {
        return lista;
    }
    for (const auto &e : valor) {
        if (!e.is_object()) {
            continue;
        }
        const auto versao = e.find("versao");
        const auto build = e.find("build");
        // `build` is required although it is not kept: an entry with "build": 7.0 is skipped,
        // notes and all.
        if (versao == e.end() || !versao->is_string() || build == e.end() || !build->is_number_integer()) {
            continue;
        }
        lista.append({texto(*versao), lerNotas(e)});
    }
    return lista;
}

std::optional<ManifestoAtualizacao> lerManifestoAtualizacao(const Json &valor) {
    if (!valor.is_object()) {
        return std::nullopt;
    }
    // The optional fields are read first: a wrong type fails the whole check
    // even in a reply that offers nothing.
    const auto url = lerOpcional(valor, "url", &Json::is_string, texto);
    const auto sha256 = lerOpcional(valor, "sha256", &Json::is_string, texto);
    const auto tamanho =
        lerOpcional(valor, "tamanho", &Json::is_number_integer, [](const Json &v) { return v.get<qint64>(); });

    const auto atualizar = valor.find("atualizar");
    const auto versao = valor.find("versao");
    const auto build = valor.find("build");
    // Each lookup is compared with end() before it is dereferenced, so the order inside each pair
    // of tests matters.
    if (atualizar == valor.end() || !atualizar->is_boolean() || !atualizar->get<bool>() || versao == valor.end() ||
        !versao->is_string() || build == valor.end() || !build->is_number_integer()) {
        return std::nullopt;
    }
    ManifestoAtualizacao m;
    m.versao = texto(*versao);
    m.build = build->get<qint64>();
    const auto obrigatoria = valor.find("obrigatoria");
    // Unlike the optional fields above, a mistyped `obrigatoria` does not throw: the string "true"
    // reads as false.
    m.obrigatoria = obrigatoria != valor.end() && obrigatoria->is_boolean() && obrigatoria->get<bool>();
    m.url = url;
    m.sha256 = sha256;
    m.tamanho = tamanho;
    m.notas = lerNotas(valor);
    const auto versoes = valor.find("versoes");
    if (versoes != valor.end()) {
        m.versoes = lerNotasVersoes(*versoes);
    }
    return m;
}

} // namespace zuna
