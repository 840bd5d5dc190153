// The heartbeat lamp of the views: lit for a pulse however short, its rate
// from the pulses, and dark with no rate soon after the pin stops toggling,
// low or high.
#include "gpio.h"
#include "heartbeat_lamp.h"

#include <gtest/gtest.h>

namespace frontend_test {
namespace {

constexpr std::uint64_t kPeriodNs = 320'000'000;   // the firmware's pass at 12 MHz, near enough

class HeartbeatLampTest : public ::testing::Test {
protected:
    void pulses(int n)
    {
        for (int i = 0; i < n; ++i) {
            pin.drive(true);
            time.advance(time.from_ns(kPeriodNs / 2));
            pin.drive(false);
            time.advance(time.from_ns(kPeriodNs / 2));
        }
    }

    sim::TimeBase time{12'000'000};
    sim::Gpio gpio;
    sim::Pin pin = gpio.pin(0, 31);
    sim::app::HeartbeatLamp lamp{pin, time};
};

TEST_F(HeartbeatLampTest, ShowsTheRateWhilePulsing)
{
    pulses(4);
    EXPECT_TRUE(lamp.look()) << "lit at some moment since the last look";
    ASSERT_TRUE(lamp.rate_hz());
    EXPECT_NEAR(*lamp.rate_hz(), 1e9 / kPeriodNs, 0.01);
}

TEST_F(HeartbeatLampTest, GoesDarkWithinTwoPeriodsOfThePinStoppingLow)
{
    pulses(4);
    lamp.look();
    // The last rise was a period ago.
    time.advance(time.from_ns(kPeriodNs / 2));
    EXPECT_TRUE(lamp.rate_hz()) << "half a period late is not yet a stop";
    time.advance(time.from_ns(kPeriodNs));
    EXPECT_FALSE(lamp.rate_hz()) << "no rise for two and a half periods";
    EXPECT_FALSE(lamp.look());
}

TEST_F(HeartbeatLampTest, StuckHighStaysLitWithNoRate)
{
    pulses(4);
    pin.drive(true);
    time.advance(time.from_ns(3 * kPeriodNs));
    EXPECT_TRUE(lamp.look());
    EXPECT_FALSE(lamp.rate_hz());
}

} // namespace
} // namespace frontend_test
