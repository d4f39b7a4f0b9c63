// Reading JSON that comes from outside the program (panels, TMDB, the account
// service and every later client). Nesting is bounded before anything is built:
// a hostile reply nested tens of thousands of levels deep would otherwise
// overflow the stack of whatever walks the result (dumping a value, converting
// it to text, destroying it).
#pragma once

#include "platform/profundidade_json.h"

#include <nlohmann/json_fwd.hpp>

#include <stdexcept>
#include <string_view>

namespace zuna {

// A reply that is not JSON, or that nests too deeply.
class ErroJsonExterno : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses outside JSON keeping key order and telling 12 from 12.0. Throws
// ErroJsonExterno when the text nests deeper than `limite` or is not JSON.
nlohmann::ordered_json lerJsonExterno(std::string_view texto, int limite = profundidadeMaximaJson);

} // namespace zuna
