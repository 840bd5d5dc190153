// The firmware spends most of its time in delay loops. Skipping their passes
// must be invisible from outside the core: the same bus accesses at the same
// cycles, the same bytes into the display, the same frames on its glass and
// the same heartbeat edges, through every part of the user interface.
#include "support/firmware_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace firmware_test {
namespace {

struct Press {
    double at_s;
    ButtonId button;
    double hold_s;
};

struct Scenario {
    const char* name;
    std::vector<Press> presses;
    double end_s;
};

const Scenario kScenarios[] = {
    {"banners_and_reading_mode",
     {{0.5, ButtonId::Inc, 0.3}, {1.0, ButtonId::Dec, 0.2}, {1.5, ButtonId::Select, 0.2},
      {2.0, ButtonId::Inc, 0.2}, {2.4, ButtonId::Inc, 0.05}, {2.8, ButtonId::Dec, 0.2},
      {3.2, ButtonId::Select, 0.3}, {3.8, ButtonId::Inc, 0.1}},
     4.5},
    {"clock_dialog_from_power_up",
     {{0.0, ButtonId::Select, 0.3}, {0.6, ButtonId::Inc, 0.2}, {0.9, ButtonId::Select, 0.2},
      {1.3, ButtonId::Inc, 0.7}, {2.2, ButtonId::Dec, 0.3}, {2.7, ButtonId::Select, 0.2},
      {3.1, ButtonId::Select, 0.2}},
     4.0},
};

struct Frame {
    Cycles at;
    std::string text;
};

// One board running a scenario, with everything an observer could record.
struct Observed {
    explicit Observed(bool skip_loops) : board(sim::BoardConfig{.skip_counted_loops = skip_loops})
    {
        board.load(firmware());
        frame_watch = board.display().on_change([this] { frames.push_back({board.time().now(), board.display().text_view()}); });
    }

    void play(const Scenario& s)
    {
        for (const Press& p : s.presses) {
            ASSERT_EQ(board.run_until(board.time().from_seconds(p.at_s)).reason, sim::StopReason::TimeReached);
            board.button(p.button).tap(board.time().from_seconds(p.hold_s));
        }
        ASSERT_EQ(board.run_until(board.time().from_seconds(s.end_s)).reason, sim::StopReason::TimeReached);
    }

    sim::Board board;
    std::vector<Frame> frames;
    sim::Subscription frame_watch;
};

class LoopSkippingOnFirmware : public ::testing::TestWithParam<Scenario> {};

TEST_P(LoopSkippingOnFirmware, LooksTheSameFromOutsideTheCore)
{
    Observed stepped(false), skipping(true);
    stepped.play(GetParam());
    skipping.play(GetParam());

    const auto& want = stepped.board.trace().accesses();
    const auto& got = skipping.board.trace().accesses();
    ASSERT_GT(want.size(), 10'000u);
    for (std::size_t i = 0; i < std::min(want.size(), got.size()); ++i)
        ASSERT_EQ(sim::describe(got[i]), sim::describe(want[i])) << "access " << i;
    EXPECT_EQ(got.size(), want.size());

    ASSERT_EQ(skipping.frames.size(), stepped.frames.size());
    for (std::size_t i = 0; i < stepped.frames.size(); ++i) {
        EXPECT_EQ(skipping.frames[i].at, stepped.frames[i].at) << "frame " << i;
        EXPECT_EQ(skipping.frames[i].text, stepped.frames[i].text) << "frame " << i;
    }
    const auto& sent = stepped.board.display().transfers();
    const auto& taken = skipping.board.display().transfers();
    ASSERT_EQ(taken.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(taken[i].at, sent[i].at) << "byte " << i;
        EXPECT_EQ(taken[i].value, sent[i].value) << "byte " << i;
    }
    EXPECT_EQ(skipping.board.heartbeat().edges(), stepped.board.heartbeat().edges());
    EXPECT_EQ(skipping.board.display().report(), stepped.board.display().report());
    EXPECT_EQ(skipping.board.time().now(), stepped.board.time().now());
    EXPECT_EQ(skipping.board.cpu().instructions_executed(), stepped.board.cpu().instructions_executed());
    EXPECT_EQ(skipping.board.cpu().pc(), stepped.board.cpu().pc());
    EXPECT_GT(skipping.board.cpu().loop_passes_skipped(), 1'000'000u) << "the delays ran pass by pass";
}

INSTANTIATE_TEST_SUITE_P(Firmware, LoopSkippingOnFirmware, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace firmware_test
