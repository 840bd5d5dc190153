// The heartbeat pin P0.31: one pulse per pass, high for the first of the
// pass's two delays of 200 units and low for all the rest.
#include "main_loop/main_loop_fixture.h"

#include <cstdlib>
#include <vector>

namespace main_loop_test {
namespace {

struct Pulse {
    Cycles rise, fall;
};

class HeartbeatTest : public MainLoopTest {
protected:
    // Runs `passes` passes to their end and returns their heartbeat pulses.
    std::vector<Pulse> pulses_of_passes(int passes)
    {
        boot_to_main_loop();
        for (int i = 0; i < passes; ++i)
            next_pass();
        next_pass();
        std::vector<Pulse> pulses;
        const auto& edges = board().heartbeat().edges();
        for (std::size_t i = 0; i + 1 < edges.size(); i += 2) {
            EXPECT_TRUE(edges[i].level && !edges[i + 1].level) << "edges alternate, starting high";
            pulses.push_back({edges[i].cycle, edges[i + 1].cycle});
        }
        return pulses;
    }

    std::vector<sim::BusAccess> accesses_between(Cycles from, Cycles to)
    {
        std::vector<sim::BusAccess> out;
        for (const sim::BusAccess& a : accesses_since(from))
            if (a.cycle < to)
                out.push_back(a);
        return out;
    }
};

// Each edge is a write of the pin's mask to the set or clear register.
// Nothing touches the bus while the pin is high, and the same length of
// silence follows the fall before the first button is read: the two delays
// of 200 units, with the pin high during the first only.
TEST_F(HeartbeatTest, HighExactlyDuringTheFirstDelayOfEachPass)
{
    std::vector<Pulse> pulses = pulses_of_passes(5);
    ASSERT_EQ(pulses.size(), 5u);
    for (const Pulse& p : pulses) {
        std::vector<sim::BusAccess> during = accesses_between(p.rise, p.fall + 1);
        ASSERT_EQ(during.size(), 2u) << "only the two edges between rise and fall";
        EXPECT_EQ(during[0].address, IO0SET);
        EXPECT_EQ(during[0].value, kHeartbeatMask);
        EXPECT_EQ(during[1].address, IO0CLR);
        EXPECT_EQ(during[1].value, kHeartbeatMask);

        std::vector<sim::BusAccess> after = accesses_between(p.fall + 1, p.fall + 2 * (p.fall - p.rise));
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(after[0].address, IO0PIN) << "the buttons are tested after the second delay";
        EXPECT_FALSE(after[0].write);
        Cycles high = p.fall - p.rise;
        Cycles low_delay = after[0].cycle - p.fall;
        EXPECT_LT(std::llabs(static_cast<long long>(low_delay) - static_cast<long long>(high)), 100)
            << "high for " << high << " cycles, then " << low_delay << " cycles to the button test";
    }

    // The high time is one call of the delay of 200 units, as this board runs it.
    Cycles before = now();
    call("delay_ms", {200});
    Cycles delay = now() - before;
    Cycles high = pulses[0].fall - pulses[0].rise;
    EXPECT_LT(std::llabs(static_cast<long long>(delay) - static_cast<long long>(high)), 100)
        << "delay_ms(200) takes " << delay << " cycles, the pin was high for " << high;
}

// One pulse in every pass, so the heartbeat's period is the length of a pass
// (from one reading of the time to the next). The first pass is left out of
// the comparison: it takes the minute, which delays its rise.
TEST_F(HeartbeatTest, PeriodIsTheLengthOfAPass)
{
    std::vector<Pulse> pulses = pulses_of_passes(8);
    std::vector<Cycles> starts = pass_starts_since(0);
    ASSERT_GE(starts.size(), pulses.size());
    for (std::size_t i = 0; i + 1 < pulses.size(); ++i) {
        EXPECT_LT(starts[i], pulses[i].rise);
        EXPECT_LT(pulses[i].fall, starts[i + 1]) << "the pin is low when the next pass begins";
        EXPECT_LT(starts[i + 1], pulses[i + 1].rise);
    }
    for (std::size_t i = 1; i + 1 < pulses.size(); ++i) {
        long long period = static_cast<long long>(pulses[i + 1].rise - pulses[i].rise);
        long long pass = static_cast<long long>(starts[i + 1] - starts[i]);
        EXPECT_LT(std::llabs(period - pass), pass / 1000) << "period " << period << ", pass " << pass;
    }
}

} // namespace
} // namespace main_loop_test
