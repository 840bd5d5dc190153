// The terminal view's keys and its text under the board: every key of the
// legend gives a control, and the legend and the hints fit the terminal's
// width, whole items side by side, wrapped where they would not fit.
#include "fit_lines.h"
#include "terminal_keys.h"

#include <gtest/gtest.h>

namespace frontend_test {
namespace {

using sim::app::Control;

TEST(TerminalKeys, EveryKeyOfTheLegendGivesAControl)
{
    const std::string keys = "idsIDSrRp.+-1234[]q ";
    for (char key : keys)
        EXPECT_TRUE(sim::app::control_for_key(key)) << "key '" << key << "'";
    EXPECT_FALSE(sim::app::control_for_key('x'));
    EXPECT_EQ(sim::app::control_for_key('R')->kind, Control::Kind::ResetWithSelect);
    EXPECT_EQ(sim::app::control_for_key('4')->speed, sim::app::Speed::Fast);
}

TEST(FitLines, ItemsStayWholeAndLinesFitTheWidth)
{
    for (std::size_t width : {30u, 40u, 62u, 96u}) {
        const auto lines = sim::fit_lines(sim::app::key_legend(), width, "   ");
        std::string joined;
        for (const std::string& line : lines) {
            EXPECT_LE(line.size(), width) << line;
            joined += (joined.empty() ? "" : "   ") + line;
        }
        std::string all;
        for (const std::string& item : sim::app::key_legend())
            all += (all.empty() ? "" : "   ") + item;
        EXPECT_EQ(joined, all) << "nothing lost or cut at width " << width;
    }
    EXPECT_EQ(sim::fit_lines({"a", "bb", "ccc"}, 6, " "), (std::vector<std::string>{"a bb", "ccc"}));
    EXPECT_EQ(sim::fit_lines({"much too long"}, 4, " "), (std::vector<std::string>{"much"}));
}

TEST(FitLines, WordsWrapAtSpaces)
{
    EXPECT_EQ(sim::wrap_words("select confirms, minutes next", 16),
              (std::vector<std::string>{"select confirms,", "minutes next"}));
    EXPECT_TRUE(sim::wrap_words("", 10).empty());
}

} // namespace
} // namespace frontend_test
