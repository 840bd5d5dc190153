// Real-time pacing of the terminal view, with the wall clock given by the
// test: the board keeps the wall clock's pace, and a lag beyond the limit is
// let go instead of being made up in a rush.
#include "wall_pacer.h"

#include <gtest/gtest.h>

namespace sim::app {
namespace {

using namespace std::chrono_literals;
using Clock = WallPacer::Clock;

TEST(WallPacer, VirtualTimeKeepsThePaceOfTheWallClock)
{
    WallPacer pacer(12'000'000, 250ms);
    Clock::time_point t0{};
    pacer.start(t0, 1000);
    EXPECT_EQ(pacer.target(t0, 1000), 1000u);
    EXPECT_EQ(pacer.target(t0 + 100ms, 1000), 1000u + 1'200'000) << "100 ms at 12 MHz";
    EXPECT_EQ(pacer.target(t0 + 200ms, 1'201'000), 1000u + 2'400'000);
    EXPECT_FALSE(pacer.fell_behind());
}

TEST(WallPacer, ALagBeyondTheLimitIsLetGo)
{
    WallPacer pacer(1'000'000, 250ms);
    Clock::time_point t0{};
    pacer.start(t0, 0);
    // The host stalled for 2 s with the board at 0.5 s.
    EXPECT_EQ(pacer.target(t0 + 2s, 500'000), 750'000u) << "no further ahead than the limit";
    EXPECT_TRUE(pacer.fell_behind());
    // From there on the pace is the wall clock's again, without the debt.
    EXPECT_EQ(pacer.target(t0 + 2100ms, 750'000), 850'000u);
    EXPECT_FALSE(pacer.fell_behind());
}

} // namespace
} // namespace sim::app
