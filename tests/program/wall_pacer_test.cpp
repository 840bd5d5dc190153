// Real-time pacing of the terminal view, with the wall clock given by the
// test: the board keeps the wall clock's pace, also across a change of
// CCLK, and a lag beyond the limit is let go instead of being made up in a
// rush.
#include "wall_pacer.h"

#include <gtest/gtest.h>

namespace sim::app {
namespace {

using namespace std::chrono_literals;
using Clock = WallPacer::Clock;

TEST(WallPacer, VirtualTimeKeepsThePaceOfTheWallClock)
{
    TimeBase time{12'000'000};
    time.advance(1000);
    WallPacer pacer(time, 250ms);
    Clock::time_point t0{};
    pacer.start(t0);
    EXPECT_EQ(pacer.target(t0), 1000u);
    EXPECT_EQ(pacer.target(t0 + 100ms), 1000u + 1'200'000) << "100 ms at 12 MHz";
    time.advance(1'200'000);
    time.set_hz(60'000'000);   // the firmware connects its PLL
    EXPECT_EQ(pacer.target(t0 + 200ms), 1000u + 1'200'000 + 6'000'000) << "the next 100 ms at 60 MHz";
    EXPECT_FALSE(pacer.fell_behind());
}

TEST(WallPacer, ALagBeyondTheLimitIsLetGo)
{
    TimeBase time{1'000'000};
    WallPacer pacer(time, 250ms);
    Clock::time_point t0{};
    pacer.start(t0);
    // The host stalled for 2 s with the board at 0.5 s.
    time.advance(500'000);
    EXPECT_EQ(pacer.target(t0 + 2s), 750'000u) << "no further ahead than the limit";
    EXPECT_TRUE(pacer.fell_behind());
    // From there on the pace is the wall clock's again, without the debt.
    time.advance(250'000);
    EXPECT_EQ(pacer.target(t0 + 2100ms), 850'000u);
    EXPECT_FALSE(pacer.fell_behind());
}

} // namespace
} // namespace sim::app
