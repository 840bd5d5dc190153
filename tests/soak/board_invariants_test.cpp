// The soak's watcher sees the faults it is there for: the firmware code
// driven into a write outside its RAM areas, or onto a screen it never
// shows, is reported; a plain boot is not.
#include "board_invariants.h"
#include "support/firmware_test.h"

#include <gtest/gtest.h>

namespace soak {
namespace {

class Watched : public firmware_test::FirmwareTest {
protected:
    void SetUp() override
    {
        invariants = std::make_unique<BoardInvariants>(board(), firmware_test::firmware(), screens);
        boot_to_main_loop();
        run_s(1);
    }
    std::uint64_t faults() { return invariants->findings().fault_count; }

    const LegalScreens screens{std::string(190, 'x')};
    std::unique_ptr<BoardInvariants> invariants;
};

TEST_F(Watched, PlainBootIsClean)
{
    invariants->check_display_timing();
    for (const std::string& f : invariants->findings().faults)
        ADD_FAILURE() << f;
    EXPECT_GT(invariants->findings().stack_peak, 0u);
}

TEST_F(Watched, WriteOutsideDataAndStackIsAFault)
{
    call("int_asc", {42, 0x40002000});
    EXPECT_GT(faults(), 0u);
}

TEST_F(Watched, ForeignScreenIsAFaultWhenTheFirmwareNextWaits)
{
    call("lcd_goto", {0xCF});
    call("lcd_putc", {'x'});
    EXPECT_EQ(faults(), 0u) << "judged before the firmware waited";
    call("ler_horario");
    EXPECT_GT(faults(), 0u);
}

} // namespace
} // namespace soak
