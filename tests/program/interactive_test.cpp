// The terminal view driven as a person drives it, in a tmux pane of fixed
// size: the board comes up, select held and let go opens the reading mode,
// q quits and leaves the terminal as it was; so does a signal from outside.
#include "program/sim_program.h"
#include "program/tmux_pane.h"

#include <gtest/gtest.h>

#include <csignal>

namespace program_test {
namespace {

TEST(TerminalView, HeldSelectReadsTheFirstPageThenQuitRestoresTheTerminal)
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

    // The main loop looks at the buttons once a pass, some 325 ms apart: a
    // tap of 200 ms may fall between two looks, as a short press does on
    // the board. Held, select clears the display; let go, the page shows.
    pane.type("S");
    ASSERT_TRUE(pane.shows("pressed")) << pane.screen();
    ASSERT_TRUE(pane.shows("Qudez", false)) << "the marquee is cleared:\n" << pane.screen();
    pane.type("S");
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

TEST(TerminalView, ASignalFromOutsideLeavesTheTerminalAsItWas)
{
    if (!have_tmux())
        GTEST_SKIP() << "tmux is not installed";
    TmuxPane pane;
    pane.start_sim("--rtc 12:34:56");
    ASSERT_TRUE(pane.shows("[ select ]")) << pane.screen();
    EXPECT_EQ(pane.pane_state("#{alternate_on} #{cursor_flag}"), "1 0") << "the view is up, its cursor hidden";

    kill(pane.sim_pid(), SIGQUIT);
    ASSERT_TRUE(pane.shows("exit=131")) << pane.screen();
    EXPECT_TRUE(pane.shows("terminal-restored")) << pane.screen();
    EXPECT_EQ(pane.pane_state("#{alternate_on} #{cursor_flag}"), "0 1") << "no alternate screen, the cursor shown";
    EXPECT_TRUE(pane.shows("lpc2148-sim: stopped by SIGQUIT")) << pane.screen();
    EXPECT_TRUE(pane.shows("display: ")) << "the run report:\n" << pane.screen();
}

} // namespace
} // namespace program_test
