// Virtual durations as the user writes them: "10s", "250ms", "1.5s", "2m",
// "100us", "1h". A unit is always required, so "10" is never guessed at.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sim {

// Throws std::invalid_argument with a message that quotes the text.
std::uint64_t parse_duration_ns(std::string_view text);

// Seconds to the microsecond, as reports give a moment: "1.234567 s".
std::string format_seconds(double seconds);

// Seconds with only the decimals needed, e.g. "1.5s", "0.000250s" as
// "0.00025s"; parse_duration_ns reads it back to the same value.
std::string format_duration(std::uint64_t ns);

} // namespace sim
