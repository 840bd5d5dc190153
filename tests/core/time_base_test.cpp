// Virtual time across changes of CCLK: cycles convert to real time piecewise,
// and events scheduled before a change keep their place in real time.
#include "time_base.h"

#include <gtest/gtest.h>

#include <vector>

namespace sim::testing {
namespace {

// 12 MHz for 1 ms, then 60 MHz (the PLL connected with M = 5).
class ClockChange : public ::testing::Test {
protected:
    ClockChange()
    {
        time.advance(12'000);
        time.set_hz(60'000'000);
    }
    TimeBase time{12'000'000};
};

TEST_F(ClockChange, CyclesBeforeAndAfterTheChangeConvertAtTheirOwnClock)
{
    EXPECT_EQ(time.to_ns(6'000), 500'000u);
    EXPECT_EQ(time.to_ns(12'000), 1'000'000u);
    EXPECT_EQ(time.to_ns(12'000 + 60'000), 2'000'000u);
    EXPECT_DOUBLE_EQ(time.to_seconds(12'000 + 30), 1e-3 + 0.5e-6);
    EXPECT_EQ(time.ns_between(6'000, 12'000 + 60), 500'000u + 1'000u);
    EXPECT_EQ(time.at_ns(500'000), 6'000u);
    EXPECT_EQ(time.at_ns(2'000'000), 72'000u);
    EXPECT_EQ(time.at_ns(1'000'001), 12'000u + 1);   // the first cycle at or after it
    EXPECT_EQ(time.from_ns(1'000), 60u);              // durations at the clock of now
    EXPECT_EQ(time.hz(), 60'000'000u);
    EXPECT_EQ(time.clock_changes(), 1u);
}

TEST_F(ClockChange, AnOscillatorKeepsItsRateAcrossTheChange)
{
    // 32.768 kHz: 32 ticks in the first millisecond, 65 in two.
    EXPECT_EQ(time.ticks_at(32'768, 12'000), 32u);
    EXPECT_EQ(time.ticks_at(32'768, 12'000 + 60'000), 65u);
    for (std::uint64_t tick : {1u, 32u, 33u, 65u, 32'768u}) {
        const Cycles c = time.cycle_of_tick(32'768, tick);
        EXPECT_EQ(time.ticks_at(32'768, c), tick) << "tick " << tick;
        EXPECT_EQ(time.ticks_at(32'768, c - 1), tick - 1) << "tick " << tick;
    }
}

TEST(ClockChangeEvents, EventsDueLaterKeepTheirRealTime)
{
    TimeBase time{12'000'000};
    std::vector<int> order;
    time.schedule(time.from_ns(100'000), [&] { order.push_back(1); });   // 100 us
    time.schedule(time.from_ns(300'000), [&] { order.push_back(3); });   // 300 us
    time.schedule(time.from_ns(300'000), [&] { order.push_back(4); });
    time.advance(time.from_ns(200'000));
    time.run_due();
    time.set_hz(48'000'000);
    // 100 us are left: 4800 cycles of 48 MHz, not 1200.
    EXPECT_EQ(time.next_event(), time.now() + 4'800);
    time.advance(4'799);
    time.run_due();
    EXPECT_EQ(order, (std::vector<int>{1}));
    time.advance(1);
    time.run_due();
    EXPECT_EQ(order, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(time.to_ns(time.now()), 300'000u);
}

TEST(ClockChangeEvents, ChangesBackAndForthAddUp)
{
    TimeBase time{12'000'000};
    const std::uint32_t clocks[] = {60'000'000, 12'000'000, 30'000'000, 7'372'800};
    std::uint64_t ns = 0;
    for (std::uint32_t hz : clocks) {
        time.advance(time.from_ns(250'000));
        ns += 250'000;
        time.set_hz(hz);
    }
    EXPECT_EQ(time.to_ns(time.now()), ns);
    EXPECT_EQ(time.at_ns(ns), time.now());
    // Setting the clock it already runs at starts no new stretch.
    time.set_hz(7'372'800);
    EXPECT_EQ(time.clock_changes(), std::size(clocks));
}

} // namespace
} // namespace sim::testing
