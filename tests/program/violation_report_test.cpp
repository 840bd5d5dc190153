// A display that ends dark after the module reported violations is named as
// such in the run report, not left for the user to infer from a run that
// ends as done; and a script's `expect no-violations` fails such a run, as
// a CI job needs. The shipped firmware's own delays hold at 60 MHz: its
// report is clean and it shows the clock.
#include "program/sim_program.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace program_test {
namespace {

const std::string kDark = "display: shows nothing at the end of the run (the display is off), after ";

// The firmware with delay_lcd cut to 16 passes: its E pulses stay long
// enough, but at 60 MHz a nibble comes while the module is still busy with
// the byte before, and the bytes after it go out of phase.
std::filesystem::path image_with_short_lcd_delay(const std::filesystem::path& dir)
{
    // delay_lcd opens with "mov r3, #220": the count in its low byte.
    const std::string first_word = firmware_bytes("delay_lcd", 4);
    EXPECT_EQ(first_word.substr(1), std::string("\x30\xA0\xE3", 3)) << "delay_lcd starts with mov r3, #count";
    std::string image = read_text(firmware_elf());
    auto at = image.find(first_word);
    EXPECT_NE(at, std::string::npos);
    EXPECT_EQ(image.find(first_word, at + 1), std::string::npos) << "the word is delay_lcd's alone";
    image[at] = char(16);
    return write_file(dir / "short_lcd_delay.elf", image);
}

TEST(ViolationReport, NamesADisplayLeftDarkByViolations)
{
    ProgramRun run =
        run_sim({"--headless", "--for", "3s", "--xtal", "60MHz", image_with_short_lcd_delay(scratch_dir()).string()});
    EXPECT_EQ(run.status, 0) << "the simulator's run itself is done: " << run.err;
    EXPECT_TRUE(frames_of(run.out).empty()) << run.out;
    EXPECT_NE(run.err.find("display: write while busy: "), std::string::npos) << run.err;
    auto dark = run.err.find(kDark);
    ASSERT_NE(dark, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("\ndisplay: ", dark), std::string::npos) << "the display's last line: " << run.err;
}

TEST(ViolationReport, ExpectNoViolationsFailsTheRun)
{
    const auto dir = scratch_dir();
    auto script = write_file(dir / "clean.txt", "3s expect no-violations\n");
    ProgramRun run = run_sim({"--headless", "--for", "3s", "--xtal", "60MHz", "--script", script.string(),
                              image_with_short_lcd_delay(dir).string()});
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_NE(run.err.find("clean.txt:1 failed at 3.000000 s: expected no-violations, the display reported "),
              std::string::npos)
        << run.err;
}

TEST(ViolationReport, TheShippedFirmwareAt60MHzShowsTheClockWithoutViolations)
{
    ProgramRun run = run_sim({"--headless", "--for", "3s", "--rtc", "12:34:56", "--xtal", "60MHz", firmware_elf()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("\ndisplay: no violations\n"), std::string::npos) << run.err;
    auto frames = frames_of(run.out);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().line2, " 12:34:58       ");
}

} // namespace
} // namespace program_test
