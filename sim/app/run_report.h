// What a run found beyond what the display showed: the display module's
// violations and the unexpected bus accesses.
#pragma once

#include "board.h"

#include <ostream>
#include <string>

namespace sim::app {

// One short phrase for a status line: "no violations" or
// "3 violations, first: write while busy at 63.5 ms".
std::string violations_summary(Board& board);

// The display's full report of violations and the unexpected bus accesses, each
// line marked with where it comes from. The accesses are counted by kind and
// register, one line each: "bus: 3 reads of write-only IO0CLR (0xE002800C),
// first at 12.500000 ms (cycle 150000)".
void print_run_report(Board& board, std::ostream& out);

} // namespace sim::app
