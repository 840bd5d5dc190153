// The page's waveform keeps only the last stretch of the pins, and the VCD
// made from it reads as the same stretch of a waveform recorded from
// power-up: every level at its start, every change since.
#include "firmware_test.h"
#include "pin_history.h"
#include "vcd_reader.h"
#include "vcd_writer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using sim::VcdSample;
using sim::VcdSignals;

constexpr std::uint64_t kKeptNs = 1'000'000'000;

// The part of a whole waveform from `from_ns` on: the level then as the
// first sample, then the changes after it.
std::vector<VcdSample> stretch(const std::vector<VcdSample>& whole, std::uint64_t from_ns)
{
    std::vector<VcdSample> part{{from_ns, whole.front().level}};
    for (const VcdSample& s : whole) {
        if (s.time <= from_ns)
            part.front().level = s.level;
        else
            part.push_back(s);
    }
    return part;
}

class PinHistoryTest : public firmware_test::FirmwareTest {};

TEST_F(PinHistoryTest, KeepsTheLastSecondAsAWholeRecordingHasIt)
{
    std::ostringstream whole_vcd;
    sim::VcdWriter whole(whole_vcd, board().time());
    for (const sim::Wire& w : sim::kWiring)
        whole.watch_pin(board().pin(w), std::string(w.name));
    sim::app::PinHistory history(board(), kKeptNs);
    boot_to_main_loop();
    press(sim::ButtonId::Inc);   // the banner's writes, then its wait
    run_ms(400);
    release(sim::ButtonId::Inc);
    run_s(1.5);
    whole.finish();

    std::ostringstream kept_vcd;
    history.write_vcd(kept_vcd);
    std::istringstream whole_in(whole_vcd.str()), kept_in(kept_vcd.str());
    const VcdSignals all = sim::read_vcd(whole_in), kept = sim::read_vcd(kept_in);
    const std::uint64_t from_ns = board().time().to_ns(now()) - kKeptNs;
    ASSERT_EQ(kept.size(), all.size());
    for (const auto& [name, samples] : all) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(kept.contains(name));
        EXPECT_EQ(kept.at(name), stretch(samples, from_ns));
    }
    // The display's lines moved in that second: the record is not empty.
    EXPECT_GT(kept.at("E").size(), 10u);
}

} // namespace
