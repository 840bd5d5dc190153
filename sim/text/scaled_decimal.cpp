#include "scaled_decimal.h"

#include "user_text.h"

#include <stdexcept>
#include <string>

namespace sim {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string unit_list(std::span<const UnitScale> units)
{
    std::string list;
    for (const auto& u : units) {
        if (u.suffix.empty())
            continue;
        if (!list.empty())
            list += ", ";
        list += u.suffix;
    }
    return list;
}

} // namespace

std::uint64_t parse_scaled_decimal(std::string_view text, std::span<const UnitScale> units,
                                   std::string_view what)
{
    auto fail = [&](std::string_view why) -> std::uint64_t {
        throw std::invalid_argument("bad " + std::string(what) + " " + quoted(text) + ": " +
                                    std::string(why));
    };

    if (text.empty())
        return fail("empty");
    if (text.front() == '-')
        return fail("must not be negative");

    std::size_t pos = 0;
    std::string_view whole, fraction;
    while (pos < text.size() && is_digit(text[pos]))
        ++pos;
    whole = text.substr(0, pos);
    if (pos < text.size() && text[pos] == '.') {
        std::size_t start = ++pos;
        while (pos < text.size() && is_digit(text[pos]))
            ++pos;
        fraction = text.substr(start, pos - start);
        if (fraction.empty())
            return fail("expected digits after the decimal point");
    }
    if (whole.empty() && fraction.empty())
        return fail("expected a number");

    std::string_view suffix = text.substr(pos);
    const UnitScale* unit = nullptr;
    for (const auto& u : units)
        if (u.suffix == suffix)
            unit = &u;
    if (!unit) {
        if (suffix.empty())
            return fail("missing unit (" + unit_list(units) + ")");
        return fail("unknown unit " + quoted(suffix) + " (" + unit_list(units) + ")");
    }

    std::uint64_t value = 0;
    for (char c : whole)
        if (__builtin_mul_overflow(value, 10u, &value) ||
            __builtin_add_overflow(value, unsigned(c - '0'), &value))
            return fail("too large");
    if (__builtin_mul_overflow(value, unit->scale, &value))
        return fail("too large");

    // Each fraction digit is worth a tenth of the one before; whatever is
    // left below one base unit makes the value unrepresentable.
    std::uint64_t place = unit->scale;
    for (char c : fraction) {
        unsigned digit = unsigned(c - '0');
        if (place % 10 != 0) {
            if (digit != 0)
                return fail("finer than the smallest unit");
            continue;
        }
        place /= 10;
        if (__builtin_add_overflow(value, digit * place, &value))
            return fail("too large");
    }
    return value;
}

} // namespace sim
