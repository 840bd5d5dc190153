// The board without a terminal view: each new display frame goes to stdout
// with its virtual time, the run's report to stderr at the end. A content
// still being drawn when the run ends is no frame; the PNG picture shows
// the display exactly as the run left it. Once stdout is closed (its reader
// went away) frames are no longer printed; the run goes on to its end.
#pragma once

#include "display_frames.h"
#include "session.h"

#include <functional>
#include <ostream>

namespace sim::app {

// "[   1.234567 s] |GCC ARM - Inicio|" and the second line under it.
void print_frame(std::ostream& out, const DisplayFrame& frame, const TimeBase& time);

// Moves the board on with `drive`, which returns how its last stretch of
// running ended, printing frames as they appear; then concludes the
// session and returns the exit status.
int run_printing_frames(Session& session, const std::function<RunResult(Board&)>& drive);

// Runs to the session's end (10 s of virtual time unless told otherwise).
int run_headless(Session& session);

// After a debugger has gone the board runs on, as a board does when its
// probe is unplugged: to the session's end if it has one, or else at its
// own pace until a signal ends the run.
RunResult run_on(Session& session, Board& board);

} // namespace sim::app
