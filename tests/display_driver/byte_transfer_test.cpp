// One byte on the display's 4-bit bus: the pin writes in their order, the
// four waits around the edges of E, and the byte the module takes from them.
#include "display_driver/driver_test.h"

namespace display_driver_test {
namespace {

class ByteTransfer : public DriverTest {};

// 0xA5 has both levels in both nibbles, and the nibbles differ, so a
// swapped nibble, a reversed bus or a missed pin write all show.
TEST_F(ByteTransfer, SendsA5AsTwoNibblesHighFirstWithFourWaits)
{
    const std::vector<Step> want = {
        {IO1CLR, 0x00100000},              // E low
        {IO1CLR, 0x00080000},              // D4 = bit 4 = 0
        {IO1SET, 0x00040000},              // D5 = bit 5 = 1
        {IO1CLR, 0x00020000},              // D6 = bit 6 = 0
        {IO1SET, 0x00010000, Wait::Lcd},   // D7 = bit 7 = 1
        {IO1SET, 0x00100000, Wait::Lcd},   // E high
        {IO1CLR, 0x00100000},              // E falls: high nibble 0xA taken
        {IO1SET, 0x00080000},              // D4 = bit 0 = 1
        {IO1CLR, 0x00040000},              // D5 = bit 1 = 0
        {IO1SET, 0x00020000},              // D6 = bit 2 = 1
        {IO1CLR, 0x00010000, Wait::Lcd},   // D7 = bit 3 = 0
        {IO1SET, 0x00100000, Wait::Lcd},   // E high
        {IO1CLR, 0x00100000},              // E falls: low nibble 0x5 taken, return at once
    };
    boot_to_main_loop();
    board().display().clear_violations();

    CallRecord sent = record_call("lcd_envia_byte", {0xA5});

    expect_steps(sent, want);
    EXPECT_EQ(byte_steps(0xA5), want) << "the sequence the other driver tests expect of every byte";
    // The caption left RS high: the module takes 0xA5 as a character.
    const auto& taken = board().display().transfers();
    ASSERT_FALSE(taken.empty());
    EXPECT_TRUE(taken.back().rs);
    EXPECT_EQ(taken.back().value, 0xA5);
    EXPECT_EQ(board().display().report(), "no violations");
}

} // namespace
} // namespace display_driver_test
