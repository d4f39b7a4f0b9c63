// The JSON value type of panel replies: keeps the document's key order and
// tells 12 from 12.0, which the panel readers rely on.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace zuna {

using JsonPainel = nlohmann::ordered_json;

} // namespace zuna
