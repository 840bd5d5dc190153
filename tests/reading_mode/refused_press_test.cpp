// Presses the reading mode refuses: INC once the end of the text has been
// shown, DEC on the first page. Nothing changes, and the mode does not wait
// for their release.
#include "reading_mode/reading_mode_fixture.h"

#include <ostream>
#include <string>

namespace reading_mode_test {
namespace {

struct RefusedCase {
    const char* name;
    int pages_turned_before;   // with INC, from the first page
    ButtonId button;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

const RefusedCase kRefused[] = {
    {"IncAfterTheEnd", 6, ButtonId::Inc},
    {"DecOnTheFirstPage", 0, ButtonId::Dec},
};

class RefusedPressTest : public ReadingModeTest, public ::testing::WithParamInterface<RefusedCase> {};

// Held for a while, the refused button sends nothing to the display. The
// mode keeps testing all buttons meanwhile, so select pressed on top of it
// leaves at once: the display clears with the refused button still down.
TEST_P(RefusedPressTest, ChangesNothingAndDoesNotWaitForTheRelease)
{
    boot_and_run_passes(0);
    open();
    for (int i = 0; i < GetParam().pages_turned_before; ++i)
        turn(ButtonId::Inc);
    std::string line1 = row(0), line2 = row(1);
    ASSERT_NE(line1, kBlankLine);

    Cycles pressed = now();
    press(GetParam().button);
    run_ms(300);
    expect_screen(line1, line2);
    EXPECT_EQ(display_transfers_since(pressed), 0u);

    press(ButtonId::Select);
    wait_for_screen(kBlankLine, kBlankLine, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Presses, RefusedPressTest, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace reading_mode_test
