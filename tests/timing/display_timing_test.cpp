// At 12 MHz the display driver's waits fall short of the module's in two
// places only: the second 0x3 strobe of the initialisation by instruction
// comes 3.3 ms after the first (the module wants 4.1 ms), and the splash's
// clear follows lcd_init's own clear while that one still runs, so both of
// its nibbles are dropped. Everything else on every screen meets the
// module's timing.
#include "board_interface/screen_tour.h"

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace timing_test {
namespace {

using ViolationKind = sim::Hd44780::ViolationKind;
using sim::Hd44780;

std::string describe(const Hd44780::Violation& v)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s, RS=%d, 0x%02X, while 0x%02X runs: ", Hd44780::kind_name(v.kind),
                  int(v.rs), v.value, v.executing.value);
    return text + v.detail;
}

// Where a violation falls, told by the bytes the module did take: it comes
// after accepted byte number `after` and before the next one.
struct ExpectedViolation {
    const char* what;
    ViolationKind kind;
    bool rs;
    std::uint8_t value;
    std::uint8_t executing;
    long after;
};

// Accepted bytes of the power-up: 0x30 twice (8-bit mode), 0x20, then
// 0x28 0x06 0x0C 0x01 on the 4-bit bus, then the splash's 0x80 and text.
const ExpectedViolation kExpected[] = {
    {"second 0x3 strobe of the initialisation", ViolationKind::WriteWhileBusy, false, 0x3, 0x30, 0},
    {"high nibble of the splash's clear", ViolationKind::WriteWhileBusy, false, 0x0, 0x01, 6},
    {"low nibble of the splash's clear, taken as a high nibble", ViolationKind::WriteWhileBusy, false, 0x1, 0x01, 6},
};

class DisplayTiming : public board_interface_test::ScreenTour {
protected:
    void SetUp() override
    {
        config.cclk_hz = 12'000'000;
        board().trace().set_recording(false);
        tour_every_screen();
    }

    // Number of the last byte the module took before `at`; -1 for none.
    long last_accepted_before(sim::Cycles at)
    {
        long n = -1;
        for (const Hd44780::Transfer& t : board().display().transfers())
            if (t.at < at)
                ++n;
        return n;
    }

    double ms_between(sim::Cycles from, sim::Cycles to) { return board().time().to_seconds(to - from) * 1000.0; }
};

TEST_F(DisplayTiming, OnlyTheSecondStrobeAndTheSplashClearMissTheModulesTiming)
{
    const std::vector<Hd44780::Violation>& got = board().display().violations();
    std::string all;
    for (const Hd44780::Violation& v : got)
        all += "\n  " + describe(v);
    ASSERT_EQ(got.size(), std::size(kExpected)) << board().display().report() << all;

    for (std::size_t i = 0; i < got.size(); ++i) {
        const ExpectedViolation& e = kExpected[i];
        SCOPED_TRACE(e.what);
        EXPECT_EQ(got[i].kind, e.kind) << describe(got[i]);
        EXPECT_EQ(got[i].rs, e.rs) << describe(got[i]);
        EXPECT_EQ(got[i].value, e.value) << describe(got[i]);
        EXPECT_EQ(got[i].executing.value, e.executing) << describe(got[i]);
        EXPECT_EQ(last_accepted_before(got[i].at), e.after) << describe(got[i]);
    }
}

TEST_F(DisplayTiming, SecondStrobeComesThreePointThreeMillisecondsAfterTheFirst)
{
    const std::vector<Hd44780::Violation>& got = board().display().violations();
    ASSERT_FALSE(got.empty());
    const Hd44780::Transfer& first_strobe = board().display().transfers().front();
    EXPECT_NEAR(ms_between(first_strobe.at, got.front().at), 3.34, 0.02)
        << "the module wants 4.1 ms; " << describe(got.front());
}

} // namespace
} // namespace timing_test
