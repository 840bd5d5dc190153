// lcd_init as main calls it: the pins made outputs and driven low, the
// initialisation by instruction for a 4-bit bus with its long waits, the
// four set-up commands, and the state that the pins and the module are
// left in.
#include "display_driver/driver_test.h"

namespace display_driver_test {
namespace {

class Init : public DriverTest {
protected:
    void SetUp() override
    {
        run_to("lcd_init");
        initialised = watch_call("lcd_init");
    }

    CallRecord initialised;
};

std::vector<Step> init_steps()
{
    std::vector<Step> steps = {
        drive(Signal::RW, false), drive(Signal::DB4, false), drive(Signal::DB5, false), drive(Signal::DB6, false),
        drive(Signal::DB7, false), drive(Signal::RS, false), drive(Signal::E, false, Wait::Msx15),
        drive(Signal::RS, false),
    };
    auto strobe_nibble = [&](std::uint8_t bits, int strobes) {
        steps.push_back(drive(Signal::DB4, bits & 1));
        steps.push_back(drive(Signal::DB5, bits & 2));
        steps.push_back(drive(Signal::DB6, bits & 4));
        steps.push_back(drive(Signal::DB7, bits & 8));
        for (int i = 0; i < strobes; ++i) {
            steps.push_back(drive(Signal::E, true, Wait::Msx1));
            steps.push_back(drive(Signal::E, false, Wait::Msx1));
        }
    };
    strobe_nibble(0x3, 3);
    strobe_nibble(0x2, 1);
    steps.push_back(drive(Signal::RS, false));
    for (std::uint8_t command : {0x28, 0x06, 0x0C, 0x01}) {
        std::vector<Step> byte = byte_steps(command);
        steps.insert(steps.end(), byte.begin(), byte.end());
    }
    steps.back().then = Wait::Msx2;   // the clear runs out before lcd_init returns
    return steps;
}

// Port 1's direction is widened by read-modify-write, then every write is a
// single pin through IO1SET or IO1CLR; the clear at the end is waited for,
// as lcd_putc waits for its own.
TEST_F(Init, WritesTheInitialisationSequenceWithItsWaits)
{
    ASSERT_GE(initialised.accesses.size(), 2u);
    const sim::BusAccess& read_dir = initialised.accesses[0];
    const sim::BusAccess& write_dir = initialised.accesses[1];
    EXPECT_TRUE(!read_dir.write && read_dir.address == IO1DIR && read_dir.width == 32) << sim::describe(read_dir);
    EXPECT_TRUE(write_dir.write && write_dir.address == IO1DIR && write_dir.width == 32) << sim::describe(write_dir);
    EXPECT_EQ(write_dir.value, read_dir.value | 0x007F0000) << "P1.16-P1.22 made outputs, the rest as they were";

    CallRecord pins = initialised;
    pins.accesses.erase(pins.accesses.begin(), pins.accesses.begin() + 2);
    expect_steps(pins, init_steps());
}

TEST_F(Init, LeavesTheBusAtRestWithD4High)
{
    EXPECT_FALSE(level(Signal::E));
    EXPECT_FALSE(level(Signal::RS));
    EXPECT_FALSE(level(Signal::RW));
    EXPECT_TRUE(level(Signal::DB4)) << "the low nibble of the clear, 0x1";
    EXPECT_FALSE(level(Signal::DB5));
    EXPECT_FALSE(level(Signal::DB6));
    EXPECT_FALSE(level(Signal::DB7));
}

TEST_F(Init, LeavesTheModuleSetUpBlankAndReady)
{
    const sim::Hd44780& lcd = board().display();
    const auto& taken = lcd.transfers();
    ASSERT_GE(taken.size(), 4u);
    std::vector<int> commands;
    for (auto t = taken.end() - 4; t != taken.end(); ++t) {
        EXPECT_FALSE(t->rs);
        commands.push_back(t->value);
    }
    EXPECT_EQ(commands, (std::vector<int>{0x28, 0x06, 0x0C, 0x01})) << "taken as whole bytes";

    EXPECT_FALSE(lcd.eight_bit());
    EXPECT_FALSE(lcd.awaiting_low_nibble());
    EXPECT_TRUE(lcd.two_lines());
    EXPECT_FALSE(lcd.large_font());
    EXPECT_TRUE(lcd.display_on());
    EXPECT_FALSE(lcd.cursor_on());
    EXPECT_FALSE(lcd.blink_on());
    EXPECT_TRUE(lcd.increment());
    EXPECT_FALSE(lcd.shift_on_write());
    EXPECT_EQ(lcd.address_counter(), 0x00);
    expect_screen(std::string(16, ' '), std::string(16, ' '));
    EXPECT_FALSE(lcd.busy()) << "lcd_init returns once the module has executed its clear";
}

// The initialisation by instruction finds the module in 4-bit mode too, as
// after a reset of the chip alone: a second call brings it back to the
// same set-up and blanks what it showed.
TEST_F(DriverTest, SecondInitBlanksAShowingDisplay)
{
    boot_to_main_loop();
    ASSERT_NE(row(0), std::string(16, ' ')) << "the caption shows";

    call("lcd_init");

    const sim::Hd44780& lcd = board().display();
    EXPECT_FALSE(lcd.eight_bit());
    EXPECT_TRUE(lcd.two_lines());
    EXPECT_TRUE(lcd.display_on());
    EXPECT_EQ(lcd.address_counter(), 0x00);
    expect_screen(std::string(16, ' '), std::string(16, ' '));
}

} // namespace
} // namespace display_driver_test
