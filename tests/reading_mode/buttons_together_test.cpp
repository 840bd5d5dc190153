// Two buttons at once inside the reading mode: select before DEC before INC,
// the reverse of the main loop's order, with each refusal still applying.
#include "reading_mode/reading_mode_fixture.h"

#include <ostream>
#include <string>
#include <vector>

namespace reading_mode_test {
namespace {

class SelectWithAnotherTest : public ReadingModeTest, public ::testing::WithParamInterface<ButtonId> {};

// On a page from which both INC and DEC would turn, select pressed together
// with either leaves without turning: the display clears and no character
// is sent. The position is kept: the next visit's INC shows the page after.
TEST_P(SelectWithAnotherTest, SelectLeavesWithoutTurningThePage)
{
    boot_and_run_passes(0);
    open();
    turn(ButtonId::Inc);
    expect_page(30);

    Cycles pressed = now();
    press(GetParam());
    press(ButtonId::Select);
    run_ms(100);
    expect_screen(kBlankLine, kBlankLine);
    for (const auto& t : board().display().transfers())
        EXPECT_FALSE(t.at >= pressed && t.rs) << "character " << int(t.value) << " sent";
    release(GetParam());
    release(ButtonId::Select);

    run_to_pass_start();
    open();
    turn(ButtonId::Inc);
    expect_page(60);
}

INSTANTIATE_TEST_SUITE_P(Buttons, SelectWithAnotherTest, ::testing::Values(ButtonId::Inc, ButtonId::Dec),
                         [](const auto& info) { return std::string(sim::button_name(info.param)); });

struct BothCase {
    const char* name;
    int pages_turned_before;   // with INC, from the first page
    double inc_held_ms;        // DEC is held for 100 ms; longer, INC outlasts DEC's redraw
    std::vector<int> pages;    // starts of the pages shown, in order
};

void PrintTo(const BothCase& c, std::ostream* os) { *os << c.name; }

// DEC acts first where it may (more than 46 characters before the next
// page); INC held on past DEC's release turns on from the page DEC showed.
// Where DEC is refused, INC acts alone.
const BothCase kBoth[] = {
    {"DecActsWhenItMay", 1, 100, {13}},
    {"IncHeldLongerFollowsDec", 1, 400, {13, 43}},
    {"IncActsWhereDecIsRefused", 0, 100, {30}},
};

class DecAndIncTest : public ReadingModeTest, public ::testing::WithParamInterface<BothCase> {};

TEST_P(DecAndIncTest, DecBeforeInc)
{
    const BothCase& c = GetParam();
    boot_and_run_passes(0);
    open();
    for (int i = 0; i < c.pages_turned_before; ++i)
        turn(ButtonId::Inc);

    board().button(ButtonId::Dec).hold_until(now() + ms(100));
    board().button(ButtonId::Inc).hold_until(now() + ms(c.inc_held_ms));
    // DEC's page stands some 280 ms after the press: the release, 150
    // delay_ms units and the redraw.
    run_ms(350);
    expect_page(c.pages.front());
    run_ms(c.inc_held_ms);
    expect_page(c.pages.back());
}

INSTANTIATE_TEST_SUITE_P(Presses, DecAndIncTest, ::testing::ValuesIn(kBoth),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace reading_mode_test
