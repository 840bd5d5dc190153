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
    ProgramRun run = run_sim({"--rtc", "12:34:56", "--for", "2.6s", firmware_elf()});
    ASSERT_EQ(run.status, 0) << run.err;
    auto frames = frames_of(run.out);
    ASSERT_GE(frames.size(), 2u) << run.out;

    // lcd_init leaves the display on and blank; the splash follows.
    EXPECT_EQ(frames[0].line1, std::string(16, ' ')) << dump(frames);
    EXPECT_EQ(frames[1].line1, kSplash1) << dump(frames);
    EXPECT_EQ(frames[1].line2, kSplash2);
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_LT(frames[i - 1].seconds, frames[i].seconds) << "frames in the order they appeared";

    // The splash stands 1300 delay units (0.76 s), then the main loop draws
    // the clock line; by then the RTC, set at power-up, counts 12:34:57.
    const Frame* clock = first_frame(frames, [](const Frame& f) { return shows_time(f, "12:34:57"); });
    ASSERT_NE(clock, nullptr) << dump(frames);
    EXPECT_GT(clock->seconds, frames[1].seconds);
    EXPECT_LT(clock->seconds, 1.6) << "the clock line follows the splash";

    // The RTC's second ends at 2 s of virtual time, and the next pass of the
    // firmware (one every 325 ms) shows it.
    const Frame* tick = first_frame(frames, [](const Frame& f) { return shows_time(f, "12:34:58"); });
    ASSERT_NE(tick, nullptr) << dump(frames);
    EXPECT_GE(tick->seconds, 2.0);
    EXPECT_LT(tick->seconds, 2.35);
}

TEST(HeadlessRun, ScriptedSelectOpensTheReadingModeOnItsFirstPage)
{
    // Held over a pass of the main loop, which looks at select once a pass.
    auto script = write_file(scratch_dir() / "read.txt", "# open the reading mode\n2s select press\n2.5s select release\n");
    ProgramRun run = run_sim({"--rtc", "08:00:00", "--for", "3s", "--script", script.string(), firmware_elf()});
    ASSERT_EQ(run.status, 0) << run.err;
    auto frames = frames_of(run.out);
    ASSERT_FALSE(frames.empty());

    std::string text = firmware_bytes("frase", 30);
    const Frame& page = frames.back();
    EXPECT_EQ(page.line1, text.substr(0, 15) + " ") << dump(frames);
    EXPECT_EQ(page.line2, text.substr(15, 15) + " ");
    EXPECT_GT(page.seconds, 2.0) << "not before select was pressed";
}

TEST(HeadlessRun, HoldingSelectAtPowerUpReachesTheClockDialog)
{
    ProgramRun run = run_sim({"--rtc", "08:00:00", "--for", "2.5s", "--hold-select", "--release",
                              "2s:select", firmware_elf()});
    ASSERT_EQ(run.status, 0) << run.err;
    auto frames = frames_of(run.out);
    const Frame* asking = first_frame(frames, [](const Frame& f) { return f.line1.starts_with("Acertar RTC"); });
    const Frame* hours = first_frame(frames, [](const Frame& f) { return f.line1.starts_with("Hora:"); });
    ASSERT_NE(asking, nullptr) << dump(frames);
    ASSERT_NE(hours, nullptr) << dump(frames);
    EXPECT_LT(asking->seconds, 2.0) << "shown while select is held";
    EXPECT_GT(hours->seconds, 2.0) << "the dialog starts once select is released";
}

TEST(HeadlessRun, TheCrystalSetsThePaceOfTheFirmware)
{
    auto splash_time = [](const std::string& crystal) {
        ProgramRun run = run_sim({"--rtc", "08:00:00", "--for", "1.5s", "--xtal", crystal, firmware_elf()});
        EXPECT_EQ(run.status, 0) << run.err;
        auto frames = frames_of(run.out);
        auto splash = std::find_if(frames.begin(), frames.end(), [](const Frame& f) { return f.line1 == kSplash1; });
        return splash == frames.end() ? 0.0 : splash->seconds;
    };
    // The firmware leaves the PLL off: CCLK is the crystal.
    double at_12 = splash_time("12MHz"), at_6 = splash_time("6MHz");
    ASSERT_GT(at_12, 0.0);
    EXPECT_NEAR(at_6, 2 * at_12, at_12 * 0.01) << "busy-wait loops take twice as long";
}

TEST(HeadlessRun, SameInputsGiveTheSameOutput)
{
    std::vector<std::string> args{"--rtc", "23:59:58", "--for", "3s", "--press", "2s:inc", "--release", "2.5s:inc",
                                  firmware_elf()};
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
        EXPECT_TRUE(line.starts_with("boot: ") || line.starts_with("display: ") || line.starts_with("bus: ") ||
                    line.starts_with("chip: "))
            << line;
}

} // namespace
} // namespace program_test
