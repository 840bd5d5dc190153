// A few virtual minutes of random button presses over several power-ups,
// with every invariant of the board watched throughout. The long soak is
// the program `soak` (make soak).
#include "board_invariants.h"
#include "soak_run.h"
#include "support/firmware_test.h"

#include <gtest/gtest.h>

#include <string>

namespace soak {
namespace {

class ShortSoak : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(ShortSoak, KeepsEveryInvariant)
{
    SoakSettings settings;
    settings.seed = GetParam();
    settings.virtual_seconds = 150;
    SoakFigures f = run_soak(firmware_test::firmware(), settings);

    for (const std::string& fault : f.findings.faults)
        ADD_FAILURE() << fault;
    EXPECT_EQ(f.findings.fault_count, 0u);
    EXPECT_GT(f.findings.stack_peak, 0u);
    EXPECT_LT(f.findings.stack_peak, 1024u);
    // The presses reached every part of the user interface.
    for (Screen s : {Screen::MainLoop, Screen::Banner, Screen::Reading, Screen::Dialog, Screen::Blank})
        EXPECT_GT(f.findings.screens[s], 0u) << to_string(s) << " never shown";
    EXPECT_GT(f.findings.highest_page, 0) << "the reading text was never paged";
}

INSTANTIATE_TEST_SUITE_P(Seeds, ShortSoak, ::testing::Values(1),
                         [](const auto& info) { return "seed_" + std::to_string(info.param); });

} // namespace
} // namespace soak
