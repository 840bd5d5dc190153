// What a run found beyond what the display showed: the display module's
// timing violations and accesses to registers the chip does not have.
#pragma once

#include "board.h"

#include <ostream>
#include <string>

namespace sim::app {

// One short phrase for a status line: "no timing violations" or
// "3 timing violations, first: write while busy at 63.5 ms".
std::string timing_summary(Board& board);

// The display's full timing report and the unexpected bus accesses, each
// line marked with where it comes from.
void print_run_report(Board& board, std::ostream& out);

} // namespace sim::app
