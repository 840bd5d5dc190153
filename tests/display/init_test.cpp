// The initialisation by instruction (0x3, 0x3, 0x3, 0x2) brings the 4-bit
// interface into step from power-on and from either nibble phase.
#include "lcd_bench.h"

#include <gtest/gtest.h>

#include <optional>

namespace display_test {
namespace {

TEST(Initialisation, FromPowerOnGivesFourBitTwoLinesWithNoViolations)
{
    LcdBench b;
    b.power_up_and_initialise();
    EXPECT_FALSE(b.lcd.eight_bit());
    EXPECT_FALSE(b.lcd.awaiting_low_nibble());
    EXPECT_TRUE(b.lcd.two_lines());
    EXPECT_TRUE(b.lcd.display_on());
    EXPECT_EQ(b.lcd.report(), "no violations");
}

// A firmware restarted in the middle of a byte leaves the module waiting for
// a low nibble; the sequence must bring it back all the same.
struct StrayNibble {
    const char* name;
    std::optional<std::uint8_t> nibble;
    friend void PrintTo(const StrayNibble& s, std::ostream* os) { *os << s.name; }
};

class Resynchronisation : public testing::TestWithParam<StrayNibble> {};

TEST_P(Resynchronisation, SequenceRealignsNibblesAndBytesLandWhereSent)
{
    LcdBench b;
    b.power_up_and_initialise();
    b.text("old");
    if (GetParam().nibble) {
        b.nibble(false, *GetParam().nibble);
        ASSERT_TRUE(b.lcd.awaiting_low_nibble());
    }
    b.wait_ms(2);
    b.initialise();
    b.text("Hi");

    EXPECT_FALSE(b.lcd.eight_bit());
    EXPECT_FALSE(b.lcd.awaiting_low_nibble());
    EXPECT_TRUE(b.lcd.two_lines());
    EXPECT_EQ(b.lcd.visible_row(0), "Hi              ");
    EXPECT_EQ(b.count(ViolationKind::WriteWhileBusy), 0) << b.lcd.report();
}

INSTANTIATE_TEST_SUITE_P(Phases, Resynchronisation,
                         testing::Values(StrayNibble{"AwaitingHighNibble", std::nullopt},
                                         StrayNibble{"AwaitingLowNibbleOfEntryMode", 0x0},
                                         StrayNibble{"AwaitingLowNibbleOfDdramAddress", 0x8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Initialisation, FunctionSetChangingLinesAfterFourBitSetIsReportedAndIgnored)
{
    LcdBench b;
    b.power_up_and_initialise();
    b.command(0x20);   // 4-bit, one line
    EXPECT_TRUE(b.lcd.two_lines());
    EXPECT_EQ(b.count(ViolationKind::FunctionSetChanged), 1);
}

} // namespace
} // namespace display_test
