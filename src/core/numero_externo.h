// Numbers that come from outside (replies, stored JSON, a player's properties)
// turned into integers. A value that does not fit the target type (1e300, NaN,
// 2^64) is refused instead of converted: converting it would be undefined.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace zuna {

// `valor` cut toward zero, or none when it is not finite or the cut value does
// not fit `T`.
template <std::integral T> std::optional<T> inteiroQueCabe(double valor) {
    if (!std::isfinite(valor)) {
        return std::nullopt;
    }
    const double cortado = std::trunc(valor);
    // 2^digits is exact in a double; the range is [-2^digits, 2^digits) for
    // signed types and [0, 2^digits) for unsigned ones.
    const double teto = std::ldexp(1.0, std::numeric_limits<T>::digits);
    const double chao = std::numeric_limits<T>::is_signed ? -teto : 0.0;
    if (cortado < chao || cortado >= teto) {
        return std::nullopt;
    }
    return static_cast<T>(cortado);
}

// An integer of any width, or none when it does not fit `T`.
template <std::integral T, std::integral U> std::optional<T> inteiroQueCabe(U valor) {
    if (!std::in_range<T>(valor)) {
        return std::nullopt;
    }
    return static_cast<T>(valor);
}

// A JSON number (nlohmann's, ordered or not) as `T`, a fraction cut toward
// zero; none when it is not a number or does not fit.
template <std::integral T, typename Json> std::optional<T> inteiroJsonQueCabe(const Json &valor) {
    if (valor.is_number_unsigned()) {
        return inteiroQueCabe<T>(valor.template get<std::uint64_t>());
    }
    if (valor.is_number_integer()) {
        return inteiroQueCabe<T>(valor.template get<std::int64_t>());
    }
    if (valor.is_number_float()) {
        return inteiroQueCabe<T>(valor.template get<double>());
    }
    return std::nullopt;
}

} // namespace zuna
