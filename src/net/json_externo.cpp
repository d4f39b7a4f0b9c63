#include "net/json_externo.h"

namespace zuna {

bool profundidadeJsonAceitavel(std::string_view texto, int limite) {
    int profundidade = 0;
    bool emTexto = false;
    bool escape = false;
    for (const char c : texto) {
        if (emTexto) {
            if (escape) {
                escape = false;
            } else if (c == '\\') {
                escape = true;
            } else if (c == '"') {
                emTexto = false;
            }
            continue;
        }
        switch (c) {
        case '"': emTexto = true; break;
        case '[':
        case '{':
            if (++profundidade > limite) {
                return false;
            }
            break;
        case ']':
        case '}':
            // A stray closer is the parser's to refuse; it must not buy depth.
            if (profundidade > 0) {
                --profundidade;
            }
            break;
        default: break;
        }
    }
    return true;
}

nlohmann::ordered_json lerJsonExterno(std::string_view texto, int limite) {
    if (!profundidadeJsonAceitavel(texto, limite)) {
        throw ErroJsonExterno("JSON aninhado em demasia (mais de " + std::to_string(limite) + " níveis)");
    }
    auto valor = nlohmann::ordered_json::parse(texto, nullptr, false);
    if (valor.is_discarded()) {
        throw ErroJsonExterno("resposta que não é JSON");
    }
    return valor;
}

} // namespace zuna
