// The run report names each kind of unexpected bus access on its own line,
// by register, counted, with the moment it first happened.
#include "lpc2148_map.h"
#include "run_report.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using sim::AccessFault;

TEST(RunReport, CountsUnexpectedAccessesByKindAndRegister)
{
    sim::Board board;   // 12 MHz: 12 000 cycles a millisecond
    for (sim::Cycles at : {12'000u, 13'000u, 90'000u})
        board.trace().record({at, sim::lpc2148::IO0CLR, 32, false, 0, AccessFault::ReadOfWriteOnly});
    board.trace().record({24'000, sim::lpc2148::kVicBase + 0x10, 32, true, 0x10, AccessFault::NotModelled});
    std::ostringstream out;
    sim::app::print_run_report(board, out);
    EXPECT_EQ(out.str(),
              "display: no violations\n"
              "bus: 3 reads of write-only IO0CLR (0xE002800C), first at 1.000000 ms (cycle 12000)\n"
              "bus: 1 write to VIC+0x010 (0xFFFFF010), not modelled, at 2.000000 ms (cycle 24000)\n"
              "chip: CCLK 12 MHz (the crystal; PLL0 not connected), PCLK 3 MHz (CCLK / 4), MAM off with MAMTIM 7\n"
              "chip: a VPB access takes 4 CCLK in the bridge (assumed, no published figure: docs/timing.md) and "
              "2 PCLK on the APB\n");
}

} // namespace
