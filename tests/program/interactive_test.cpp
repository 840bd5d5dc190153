// The terminal view driven as a person drives it, in a tmux pane of fixed
// size: the board comes up, a tap of select opens the reading mode, q quits
// and leaves the terminal as it was; so does a signal from outside.
#include "program/sim_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <thread>

namespace program_test {
namespace {

std::string output_of(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

// A tmux server of its own, so that tests running side by side never meet.
class TmuxPane {
public:
    TmuxPane() : socket_("lpc2148-sim-test-" + std::to_string(getpid()))
    {
        tmux("-f /dev/null new-session -d -x 80 -y 24 'env LANG=C.UTF-8 sh'");
    }
    ~TmuxPane() { tmux("kill-server"); }

    // Starts the program in the pane's shell, which says afterwards how it
    // exited and whether the terminal's settings are as they were before.
    void start_sim(const std::string& args)
    {
        std::string saved = (scratch_dir() / "stty").string();
        pid_file_ = scratch_dir() / "pid";
        type("stty -g > " + saved + "; sh -c \"echo \\$\\$ > " + pid_file_.string() + "; exec " SIM_PROGRAM " " +
             args + " " + firmware_elf() + "\"; echo exit=$?; stty -g | cmp -s - " + saved + " && echo terminal-restored");
        tmux("send-keys Enter");
    }
    // The program's process, once it has started.
    pid_t sim_pid() const
    {
        std::ifstream in(pid_file_);
        pid_t pid = 0;
        in >> pid;
        return pid;
    }
    // What tmux knows of the pane: "#{alternate_on}", "#{cursor_flag}".
    std::string pane_state(const std::string& format)
    {
        std::string text = output_of("tmux -L " + socket_ + " display-message -p '" + format + "'");
        return text.substr(0, text.find('\n'));
    }
    void type(const std::string& keys) { tmux("send-keys -l '" + keys + "'"); }
    std::string screen() { return output_of("tmux -L " + socket_ + " capture-pane -p"); }

    // Waits for the pane to show `text`; the limit only ends a hung run.
    bool shows(const std::string& text)
    {
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (screen().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > give_up)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

private:
    // The status is of no interest: what the pane shows is the test.
    int tmux(const std::string& args) { return std::system(("tmux -L " + socket_ + " " + args + " >/dev/null 2>&1").c_str()); }

    std::string socket_;
    std::filesystem::path pid_file_;
};

bool have_tmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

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
