// The board without a terminal view: each new display frame goes to stdout
// with its virtual time, the run's report to stderr at the end. A content
// still being drawn when the run ends is no frame; the PNG picture shows
// the display exactly as the run left it.
#pragma once

#include "display_frames.h"
#include "session.h"

#include <functional>
#include <ostream>

namespace sim::app {

// "[   1.234567 s] |GCC ARM - Inicio|" and the second line under it.
void print_frame(std::ostream& out, const DisplayFrame& frame, const TimeBase& time);

// Moves the board on with `drive`, which returns the exit status, printing
// frames as they appear; then completes the recorded files and reports.
int run_printing_frames(Session& session, const std::function<int(Board&)>& drive);

// Runs for --for of virtual time (10 s unless given), as fast as the host
// can. With --gdb the board is the debugger's (see BoardGdb) until the
// run's end, or until the debugger kills the program.
int run_headless(Session& session);

} // namespace sim::app
