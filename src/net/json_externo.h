// Reading JSON that comes from outside the program (panels, TMDB, the account
// service and every later client). Nesting is bounded before anything is built:
// a hostile reply nested tens of thousands of levels deep would otherwise
// overflow the stack of whatever walks the result (dumping a value, converting
// it to text, destroying it).
#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string_view>

namespace zuna {

// Deeper than any real reply of the services we talk to, far below what
// recursion over the value could ever overflow.
inline constexpr int profundidadeMaximaJson = 64;

// A reply that is not JSON, or that nests too deeply.
class ErroJsonExterno : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// True when no array or object in `texto` opens more than `limite` levels deep.
// Brackets inside strings do not count; the text need not be valid JSON. Linear
// in the text, with no recursion.
bool profundidadeJsonAceitavel(std::string_view texto, int limite = profundidadeMaximaJson);

// Parses outside JSON keeping key order and telling 12 from 12.0. Throws
// ErroJsonExterno when the text nests deeper than `limite` or is not JSON.
nlohmann::ordered_json lerJsonExterno(std::string_view texto, int limite = profundidadeMaximaJson);

} // namespace zuna
