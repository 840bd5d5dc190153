// Headless runs end to end: what the display shows, frame by frame, with the
// virtual time it appeared at, for a known start of the RTC.
#include "program/sim_program.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace program_test {
namespace {

const std::string kSplash1 = "GCC ARM - Inicio", kSplash2 = "Tolvane K. Qudez";

const Frame* first_frame(const std::vector<Frame>& frames, const std::function<bool(const Frame&)>& is)
{
    auto it = std::find_if(frames.begin(), frames.end(), is);
    return it == frames.end() ? nullptr : &*it;
}

bool shows_time(const Frame& f, const std::string& hh_mm_ss) { return f.line2.find(hh_mm_ss) != std::string::npos; }

std::string dump(const std::vector<Frame>& frames)
{
    std::string text;
    for (const Frame& f : frames)
        text += std::to_string(f.seconds) + " |" + f.line1 + "| |" + f.line2 + "|\n";
    return text;
}

TEST(HeadlessRun, SplashThenTheClockLineTickingOnVirtualTime)
{
    ProgramRun run = run_sim({"--rtc", "12:34:56", "--for", "1.2s", firmware_elf()});
    ASSERT_EQ(run.status, 0) << run.err;
    auto frames = frames_of(run.out);
    ASSERT_FALSE(frames.empty()) << run.out;

    EXPECT_EQ(frames.front().line1, kSplash1) << dump(frames);
    EXPECT_EQ(frames.front().line2, kSplash2);
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_LT(frames[i - 1].seconds, frames[i].seconds) << "frames in the order they appeared";

    const Frame* clock = first_frame(frames, [](const Frame& f) { return shows_time(f, "12:34:56"); });
    ASSERT_NE(clock, nullptr) << dump(frames);
    EXPECT_GT(clock->seconds, frames.front().seconds);
    EXPECT_LT(clock->seconds, 0.5) << "the clock line follows the splash";

    // The RTC was set at power-up, at 0 s: its first second ends at 1 s of
    // virtual time, and the next pass of the firmware (under 50 ms) shows it.
    const Frame* tick = first_frame(frames, [](const Frame& f) { return shows_time(f, "12:34:57"); });
    ASSERT_NE(tick, nullptr) << dump(frames);
    EXPECT_GE(tick->seconds, 1.0);
    EXPECT_LT(tick->seconds, 1.05);
}

TEST(HeadlessRun, ScriptedSelectOpensTheReadingModeOnItsFirstPage)
{
    auto script = write_file(scratch_dir() / "read.txt", "# open the reading mode\n1s select tap\n");
    ProgramRun run = run_sim({"--rtc", "08:00:00", "--for", "2s", "--script", script.string(), firmware_elf()});
    ASSERT_EQ(run.status, 0) << run.err;
    auto frames = frames_of(run.out);
    ASSERT_FALSE(frames.empty());

    std::string text = firmware_bytes("frase", 30);
    const Frame& page = frames.back();
    EXPECT_EQ(page.line1, text.substr(0, 15) + " ") << dump(frames);
    EXPECT_EQ(page.line2, text.substr(15, 15) + " ");
    EXPECT_GT(page.seconds, 1.0) << "not before select was pressed";
}

TEST(HeadlessRun, HoldingSelectAtPowerUpReachesTheClockDialog)
{
    ProgramRun run = run_sim({"--rtc", "08:00:00", "--for", "1.5s", "--hold-select", "--release",
                              "1s:select", firmware_elf()});
    ASSERT_EQ(run.status, 0) << run.err;
    auto frames = frames_of(run.out);
    const Frame* asking = first_frame(frames, [](const Frame& f) { return f.line1.starts_with("Acertar RTC"); });
    const Frame* hours = first_frame(frames, [](const Frame& f) { return f.line1.starts_with("Hora:"); });
    ASSERT_NE(asking, nullptr) << dump(frames);
    ASSERT_NE(hours, nullptr) << dump(frames);
    EXPECT_LT(asking->seconds, 1.0) << "shown while select is held";
    EXPECT_GT(hours->seconds, 1.0) << "the dialog starts once select is released";
}

TEST(HeadlessRun, TheBoardClockSetsThePaceOfTheFirmware)
{
    auto splash_time = [](const std::string& clock) {
        ProgramRun run = run_sim({"--rtc", "08:00:00", "--for", "400ms", "--clock-hz", clock, firmware_elf()});
        EXPECT_EQ(run.status, 0) << run.err;
        auto frames = frames_of(run.out);
        return frames.empty() ? 0.0 : frames.front().seconds;
    };
    // Faster clocks are no use for this check: from about 16 MHz on, the
    // firmware's first display writes come before the module's power-on
    // reset is over, and the display stays blank.
    double at_12 = splash_time("12MHz"), at_6 = splash_time("6MHz");
    ASSERT_GT(at_12, 0.0);
    EXPECT_NEAR(at_6, 2 * at_12, at_12 * 0.01) << "busy-wait loops take twice as long";
}

TEST(HeadlessRun, SameInputsGiveTheSameOutput)
{
    std::vector<std::string> args{"--rtc", "23:59:58", "--for", "3s", "--tap", "1.5s:inc", firmware_elf()};
    ProgramRun first = run_sim(args), second = run_sim(args);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(first.err, second.err);
    EXPECT_NE(first.out.find("BT INC"), std::string::npos) << "the tap reached the firmware";
}

TEST(HeadlessRun, EndsWithTheDisplayTimingReportOnStderr)
{
    ProgramRun run = run_sim({"--rtc", "08:00:00", "--for", "200ms", firmware_elf()});
    ASSERT_EQ(run.status, 0);
    ASSERT_FALSE(run.err.empty());
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.starts_with("display: ") || line.starts_with("bus: ")) << line;
}

} // namespace
} // namespace program_test
