/*
 * Turns outside text into a JSON value, checking the nesting on the raw text before the parser
 * builds anything.
 */
#include "net/json_externo.h"

#include <nlohmann/json.hpp>

namespace zuna {

nlohmann::ordered_json lerJsonExterno(std::string_view texto, int limite) {
    if (!profundidadeJsonAceitavel(texto, limite)) {
        throw ErroJsonExterno("JSON aninhado em demasia (mais de " + std::to_string(limite) + " níveis)");
    }
    // With exceptions turned off, bad text comes back as a discarded value.
    auto valor = nlohmann::ordered_json::parse(texto, nullptr, false);
    if (valor.is_discarded()) {
        throw ErroJsonExterno("resposta que não é JSON");
    }
    return valor;
}

} // namespace zuna
