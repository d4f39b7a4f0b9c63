/*
 * Scans JSON text once, counting open brackets outside strings and stopping at the first one past
 * the limit. With a limit of 2, [[1],[2]] passes, as its depth peaks at 2, while [[[ fails at the
 * third bracket.
 */
#include "platform/profundidade_json.h"

namespace zuna {

bool profundidadeJsonAceitavel(std::string_view texto, int limite) {
    int profundidade = 0;
    bool emTexto = false;
    bool escape = false;
    for (const char c : texto) {
        if (emTexto) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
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

} // namespace zuna
