#include "duration.h"

#include "scaled_decimal.h"

#include <array>
#include <cstdio>

namespace sim {

namespace {

constexpr std::array<UnitScale, 6> kUnits{{
    {"ns", 1},
    {"us", 1'000},
    {"ms", 1'000'000},
    {"s", 1'000'000'000},
    {"m", 60'000'000'000},
    {"h", 3'600'000'000'000},
}};

} // namespace

std::uint64_t parse_duration_ns(std::string_view text)
{
    return parse_scaled_decimal(text, kUnits, "duration");
}

std::string format_seconds(double seconds)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.6f s", seconds);
    return text;
}

std::string format_duration(std::uint64_t ns)
{
    std::string whole = std::to_string(ns / 1'000'000'000);
    std::string fraction = std::to_string(ns % 1'000'000'000 + 1'000'000'000).substr(1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    return fraction.empty() ? whole + "s" : whole + "." + fraction + "s";
}

} // namespace sim
