// The shipped firmware as program.hex (Intel HEX) and as program.bin (raw
// binary) runs on the board exactly as program.elf does: the same display
// frames, the same bus trace, the same report, without any symbols.
#include "program/sim_program.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace program_test {
namespace {

struct Observed {
    ProgramRun run;
    std::string trace;
};

Observed run_image(const std::filesystem::path& dir, const std::string& extension)
{
    const auto image = std::filesystem::path(firmware_elf()).replace_extension(extension);
    const auto trace = dir / ("trace." + extension);
    // Past the start-up into the reading mode, whose text comes from flash;
    // select is held over a pass of the main loop, which starts at 1.5 s.
    Observed seen{run_sim({"--headless", "--rtc", "12:34:56", "--for", "2.4s", "--press", "1.5s:select",
                           "--release", "2s:select", "--trace", trace.string(), image.string()}),
                  {}};
    std::ifstream in(trace, std::ios::binary);
    seen.trace.assign(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(trace);
    return seen;
}

TEST(ImageFormats, HexAndBinaryRunAsTheElfDoes)
{
    const auto dir = scratch_dir();
    const Observed elf = run_image(dir, "elf");
    ASSERT_EQ(elf.run.status, 0) << elf.run.err;
    ASSERT_NE(elf.trace, "");
    ASSERT_EQ(frames_of(elf.run.out).back().line1, "O relogio deste ") << elf.run.out;
    for (const char* extension : {"hex", "bin"}) {
        SCOPED_TRACE(extension);
        const Observed other = run_image(dir, extension);
        EXPECT_EQ(other.run.status, 0) << other.run.err;
        EXPECT_EQ(other.run.out, elf.run.out) << "the display frames";
        EXPECT_EQ(other.run.err, elf.run.err) << "the run report";
        EXPECT_TRUE(other.trace == elf.trace) << "the bus trace differs";
    }
}

} // namespace
} // namespace program_test
