// Decimal quantities with a unit suffix ("1.5s", "250ms", "12MHz"), read
// exactly into an integer count of the smallest unit: no floating point, so
// "0.1s" is 100000000 ns and never 99999999.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace sim {

struct UnitScale {
    std::string_view suffix;     // "" accepts a bare number
    std::uint64_t scale;         // how many base units one of this unit is
};

// Throws std::invalid_argument naming `what` and the text: not a number,
// a sign, an unknown or missing unit, a value finer than the base unit, or
// one too large for 64 bits.
std::uint64_t parse_scaled_decimal(std::string_view text, std::span<const UnitScale> units,
                                   std::string_view what);

} // namespace sim
