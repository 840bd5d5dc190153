// Buttons as the firmware sees them through IO0PIN: pulled up when released,
// low while pressed, released on time when tapped or held.
#include "pins_fixture.h"
#include "button.h"

namespace {

using sim::Button;

constexpr int kInc = 28, kDec = 29, kSelect = 30;

class ButtonTest : public PinsTest {
protected:
    bool reads_low(int pin) { return !(io0pin() & (1u << pin)); }
    // Held low up to the cycle before `at`, released at `at`.
    void expect_release_at(int pin, sim::Cycles at)
    {
        run_until(at - 1);
        EXPECT_TRUE(reads_low(pin)) << "released before cycle " << at;
        run_until(at);
        EXPECT_FALSE(reads_low(pin)) << "still low at cycle " << at;
    }

    Button inc{"INC", gpio.pin(0, kInc), time};
    Button dec{"DEC", gpio.pin(0, kDec), time};
};

TEST_F(ButtonTest, PullUpHoldsTheReleasedPinHighAndAPressPullsItLow)
{
    EXPECT_EQ(io0pin(), (1u << kInc) | (1u << kDec)) << "only the wired pins are pulled up";
    inc.press();
    EXPECT_TRUE(reads_low(kInc));
    EXPECT_FALSE(reads_low(kDec));
    EXPECT_TRUE(inc.pressed());
    inc.release();
    EXPECT_FALSE(reads_low(kInc));
    EXPECT_FALSE(inc.pressed());
    EXPECT_EQ(inc.name(), "INC");
}

TEST_F(ButtonTest, TapReleasesAfterItsDuration)
{
    run_until(1000);
    inc.tap(500);
    expect_release_at(kInc, 1500);
    EXPECT_FALSE(inc.pressed());
}

TEST_F(ButtonTest, HoldUntilReleasesAtThatCycle)
{
    dec.hold_until(7000);
    expect_release_at(kDec, 7000);
}

TEST_F(ButtonTest, ANewPressOrReleaseCancelsTheScheduledRelease)
{
    // Tap, then a manual press before the tap ends: the button stays down.
    inc.tap(100);
    run_until(50);
    inc.press();
    run_until(1000);
    EXPECT_TRUE(reads_low(kInc)) << "the old tap released a button held by hand";

    // Tap, release by hand, press by hand: the tap's release must not come.
    dec.tap(2000);
    dec.release();
    dec.press();
    run_until(5000);
    EXPECT_TRUE(reads_low(kDec));

    // A second hold replaces the first one's release time.
    inc.hold_until(6000);
    inc.hold_until(9000);
    expect_release_at(kInc, 9000);
}

TEST_F(ButtonTest, AButtonGoneTakesItsScheduledReleaseWithIt)
{
    {
        Button select{"SELECT", gpio.pin(0, kSelect), time};
        select.tap(10);
    }
    EXPECT_EQ(time.next_event(), sim::kNever);
}

} // namespace
