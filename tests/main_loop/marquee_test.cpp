// Line 1 over a whole marquee cycle: a 16-column window moving one step per
// pass over the author's name, its terminating zero and 18 spaces.
#include "main_loop/main_loop_fixture.h"

#include <array>
#include <string>

namespace main_loop_test {
namespace {

using namespace std::string_literals;

// Line 1 in the pass where the marquee stands at each of its 36 positions.
// "\0" is the name's terminating zero, sent as character code 0; it walks
// from column 15 to column 0 over positions 1 to 16. Positions 35 and 0 show
// the same window, so the whole name stands still for two passes.
const std::array<std::string, 36> kWindows = {
    "Tolvane K. Qudez"s, // 0
    "olvane K. Qudez\0"s, // 1
    "lvane K. Qudez\0 "s, // 2
    "vane K. Qudez\0  "s, // 3
    "ane K. Qudez\0   "s, // 4
    "ne K. Qudez\0    "s, // 5
    "e K. Qudez\0     "s, // 6
    " K. Qudez\0      "s, // 7
    "K. Qudez\0       "s, // 8
    ". Qudez\0        "s, // 9
    " Qudez\0         "s, // 10
    "Qudez\0          "s, // 11
    "udez\0           "s, // 12
    "dez\0            "s, // 13
    "ez\0             "s, // 14
    "z\0              "s, // 15
    "\0               "s, // 16
    "                "s, // 17
    "                "s, // 18
    "                "s, // 19
    "               T"s, // 20
    "              To"s, // 21
    "             Tol"s, // 22
    "            Tolv"s, // 23
    "           Tolva"s, // 24
    "          Tolvan"s, // 25
    "         Tolvane"s, // 26
    "        Tolvane "s, // 27
    "       Tolvane K"s, // 28
    "      Tolvane K."s, // 29
    "     Tolvane K. "s, // 30
    "    Tolvane K. Q"s, // 31
    "   Tolvane K. Qu"s, // 32
    "  Tolvane K. Qud"s, // 33
    " Tolvane K. Qude"s, // 34
    "Tolvane K. Qudez"s, // 35
};

class MarqueeTest : public MainLoopTest {};

TEST_F(MarqueeTest, ScrollsOneColumnPerPassOverACycleOf36Passes)
{
    boot_to_main_loop();
    for (int pass = 0; pass < 2 * 36 + 1; ++pass) {
        next_pass();
        EXPECT_EQ(visible(row(0)), visible(kWindows[pass % 36])) << "pass " << pass;
    }
}

} // namespace
} // namespace main_loop_test
