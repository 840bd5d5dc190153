// The terminal view driven as a person drives it, in a tmux pane of fixed
// size: the board comes up, a tap of select opens the reading mode, q quits
// and leaves the terminal as it was.
#include "program/sim_program.h"
#include "program/tmux_pane.h"

#include <gtest/gtest.h>

namespace program_test {
namespace {

TEST(TerminalView, TapSelectReadsTheFirstPageThenQuitRestoresTheTerminal)
{
    if (!have_tmux())
        GTEST_SKIP() << "tmux is not installed";
    TmuxPane pane;
    pane.start_sim("--rtc 12:34:56");

    // The view replaces the typed command, which holds the time too; the
    // rate of the heartbeat shows once the main loop runs, past the
    // power-up test of select.
    ASSERT_TRUE(pane.shows("[ select ]")) << pane.screen();
    ASSERT_TRUE(pane.shows(" Hz")) << pane.screen();
    EXPECT_NE(pane.screen().find("12:34:5"), std::string::npos) << pane.screen();

    pane.type("s");
    std::string text = firmware_bytes("frase", 30);
    EXPECT_TRUE(pane.shows(text.substr(0, 15))) << pane.screen();
    EXPECT_TRUE(pane.shows(text.substr(15, 15))) << pane.screen();

    pane.type("q");
    ASSERT_TRUE(pane.shows("exit=0")) << pane.screen();
    EXPECT_TRUE(pane.shows("terminal-restored")) << pane.screen();
    EXPECT_EQ(pane.screen().find("heartbeat"), std::string::npos) << "the view is gone:\n" << pane.screen();
}

TEST(TerminalView, SelectHeldFromPowerUpOpensTheClockDialogOnRelease)
{
    if (!have_tmux())
        GTEST_SKIP() << "tmux is not installed";
    TmuxPane pane;
    pane.start_sim("--hold-select --rtc 12:34:56");
    ASSERT_TRUE(pane.shows("Acertar RTC")) << pane.screen();
    EXPECT_NE(pane.screen().find("pressed"), std::string::npos) << "select shown held:\n" << pane.screen();

    pane.type("S");
    EXPECT_TRUE(pane.shows("Hora:")) << pane.screen();
    EXPECT_EQ(pane.screen().find("pressed"), std::string::npos) << "select shown released:\n" << pane.screen();
    pane.type("q");
    EXPECT_TRUE(pane.shows("exit=0")) << pane.screen();
}

} // namespace
} // namespace program_test
