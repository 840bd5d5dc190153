// Data lands at the address counter, which walks the two-line DDRAM map;
// clear, home and the shifts move the counter and the window as the chip does.
#include "lcd_bench.h"

#include <gtest/gtest.h>

namespace display_test {
namespace {

class Ddram : public testing::Test {
protected:
    void SetUp() override { b.power_up_and_initialise(); }
    LcdBench b;
};

TEST_F(Ddram, DataGoesToTheCursorAndTheCounterFollowsTheLineMap)
{
    struct Case {
        std::uint8_t start;
        bool increment;
        std::uint8_t second;      // where the second character goes
        std::uint8_t after_two;
    };
    const Case cases[] = {
        {0x05, true, 0x06, 0x07},
        {0x26, true, 0x27, 0x40},    // end of line 1 runs on to line 2
        {0x66, true, 0x67, 0x00},    // end of line 2 wraps to the start of line 1
        {0x41, false, 0x40, 0x27},   // and back again when decrementing
        {0x01, false, 0x00, 0x67},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from 0x" << std::hex << int(c.start)
                                        << (c.increment ? " up" : " down"));
        b.command(c.increment ? 0x06 : 0x04);
        b.command(std::uint8_t(0x80 | c.start));
        b.text("xy");
        EXPECT_EQ(b.lcd.ddram(c.start), 'x');
        EXPECT_EQ(b.lcd.ddram(c.second), 'y');
        EXPECT_EQ(b.lcd.address_counter(), c.after_two);
    }
    EXPECT_EQ(b.lcd.report(), "no violations");
}

TEST_F(Ddram, ClearBlanksEverythingAndRestoresIncrementHomeKeepsTheText)
{
    b.command(0x04);   // decrement
    b.command(0xC5);
    b.text("ab");
    b.command(0x18);   // display shifted left
    EXPECT_EQ(b.lcd.display_shift(), 1);

    b.command(0x02);
    EXPECT_EQ(b.lcd.address_counter(), 0);
    EXPECT_EQ(b.lcd.display_shift(), 0);
    EXPECT_EQ(b.lcd.ddram(0x45), 'a');
    EXPECT_FALSE(b.lcd.increment()) << "return home leaves the entry mode";

    b.command(0x01);
    EXPECT_EQ(b.lcd.ddram(0x45), 0x20);
    EXPECT_EQ(b.lcd.ddram(0x44), 0x20);
    EXPECT_EQ(b.lcd.address_counter(), 0);
    EXPECT_TRUE(b.lcd.increment());
}

TEST_F(Ddram, WindowFollowsTheDisplayShiftOnBothLines)
{
    b.text("0123456789ABCDEFG");
    b.command(0xC0);
    b.text("line two");
    b.command(0x18);   // shift left: the window starts one cell further on
    EXPECT_EQ(b.lcd.visible_row(0), "123456789ABCDEFG");
    EXPECT_EQ(b.lcd.visible_row(1), "ine two         ");
    b.command(0x1C);
    b.command(0x1C);   // shift right twice: cell 0x27 comes in at the left
    EXPECT_EQ(b.lcd.visible_row(0), " 0123456789ABCDE");

    b.command(0x01);
    b.command(0x07);   // increment with display shift: text enters from the right
    b.command(0x90);   // just right of the window
    b.text("abc");
    EXPECT_EQ(b.lcd.display_shift(), 3);
    EXPECT_EQ(b.lcd.visible_row(0), std::string(13, ' ') + "abc");
}

TEST_F(Ddram, AddressBetweenTheLinesIsReportedAndItsDataDropped)
{
    b.command(0xA8);   // 0x28: past the end of line 1
    b.data('q');
    EXPECT_EQ(b.count(ViolationKind::UndefinedAddress), 2);
    EXPECT_EQ(b.lcd.visible_row(0), std::string(16, ' '));
    EXPECT_EQ(b.lcd.visible_row(1), std::string(16, ' '));
}

TEST_F(Ddram, OnChangeFiresOnlyForWhatAPersonSees)
{
    int changes = 0;
    const sim::Subscription counting = b.lcd.on_change([&] { ++changes; });
    b.data('A');
    EXPECT_EQ(changes, 1);
    b.command(0x80 | 0x20);   // a cell outside the window
    b.data('B');
    EXPECT_EQ(changes, 1);
    b.command(0x80);
    b.data('A');              // the same code again
    EXPECT_EQ(changes, 1);
    b.command(0x08);
    EXPECT_EQ(changes, 2);
    b.command(0x0C);
    b.command(0x18);
    EXPECT_EQ(changes, 4);
}

} // namespace
} // namespace display_test
