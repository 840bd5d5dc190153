// Durations as typed on the command line and in scripts: exact values for
// every unit and decimal form, a clear refusal of anything else.
#include "duration.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using sim::format_duration;
using sim::parse_duration_ns;

TEST(Duration, ReadsEveryUnitExactly)
{
    struct Case { const char* text; std::uint64_t ns; };
    const Case cases[] = {
        {"0s", 0},
        {"10s", 10'000'000'000},
        {"250ms", 250'000'000},
        {"1.5s", 1'500'000'000},
        {"0.1s", 100'000'000},            // exact, where a double would round
        {".5s", 500'000'000},
        {"2m", 120'000'000'000},
        {"1.25m", 75'000'000'000},
        {"1h", 3'600'000'000'000},
        {"100us", 100'000},
        {"1.5us", 1'500},
        {"7ns", 7},
        {"2.500000000s", 2'500'000'000},  // trailing zeros below a nanosecond are harmless
        {"18446744073709551615ns", 18'446'744'073'709'551'615u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_duration_ns(c.text), c.ns) << c.text;
}

TEST(Duration, RefusesGarbageWithTheReason)
{
    struct Case { const char* text; const char* reason; };
    const Case cases[] = {
        {"", "empty"},
        {"10", "missing unit"},
        {"-1s", "negative"},
        {"s", "expected a number"},
        {"1.s", "digits after the decimal point"},
        {"10 s", "unknown unit ' s'"},
        {"10sec", "unknown unit 'sec'"},
        {"1.5.2s", "unknown unit '.2s'"},
        {"1e3ms", "unknown unit 'e3ms'"},
        {"+1s", "expected a number"},
        {"1.5ns", "finer than"},
        {"1.0000000001s", "finer than"},
        {"18446744073709551616ns", "too large"},
        {"5124096h", "too large"},
        {"1\x01s", "'1\\x01s'"},           // control bytes shown, not printed raw
    };
    for (const auto& c : cases) {
        try {
            parse_duration_ns(c.text);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos)
                << "for '" << c.text << "' got: " << e.what();
        }
    }
}

TEST(Duration, FormatsAsSecondsThatReadBack)
{
    struct Case { std::uint64_t ns; const char* text; };
    const Case cases[] = {
        {0, "0s"},
        {1'500'000'000, "1.5s"},
        {200'000'000, "0.2s"},
        {250'000, "0.00025s"},
        {1, "0.000000001s"},
        {3'600'000'000'000, "3600s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_duration(c.ns), c.text);
        EXPECT_EQ(parse_duration_ns(format_duration(c.ns)), c.ns) << c.text;
    }
}

} // namespace
