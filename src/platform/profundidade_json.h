// How deeply a JSON text nests, told without parsing it. The depth-capped
// reader of outside JSON (net/json_externo.h) refuses a text on this check;
// code below that layer that parses stored JSON itself (the preference file,
// the records kept in it, the error log, the cache tables) reads it through
// `lerJsonGuardado`, which checks it too.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string_view>

namespace zuna {

// Deeper than any real reply of the services we talk to, far below what
// recursion over the value could ever overflow.
inline constexpr int profundidadeMaximaJson = 64;

// True when no array or object in `texto` opens more than `limite` levels deep.
// Brackets inside strings do not count; the text need not be valid JSON. Linear
// in the text, with no recursion.
bool profundidadeJsonAceitavel(std::string_view texto, int limite = profundidadeMaximaJson);

// A stored JSON text (another program may have altered it) parsed without
// throwing: one that is not JSON, or that nests past the cap, gives a discarded
// value, so a caller's type check refuses both alike.
template <class Json = nlohmann::json> Json lerJsonGuardado(std::string_view texto) {
    if (!profundidadeJsonAceitavel(texto)) {
        return Json(Json::value_t::discarded);
    }
    return Json::parse(texto, nullptr, false);
}

} // namespace zuna
