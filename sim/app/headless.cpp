#include "headless.h"

#include "display_frames.h"
#include "input_error.h"
#include "run_report.h"

#include "board_gdb.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace sim::app {

void print_frame(std::ostream& out, const DisplayFrame& frame, const TimeBase& time)
{
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%11.6f s] ", time.to_seconds(frame.at));
    out << stamp << '|' << row_utf8(frame, 0) << "|\n"
        << std::string(std::char_traits<char>::length(stamp), ' ') << '|' << row_utf8(frame, 1) << "|\n";
}

int run_printing_frames(Session& session, const std::function<int(Board&)>& drive)
{
    Board& board = session.board();
    DisplayFrames frames(board, [&](const DisplayFrame& f) { print_frame(std::cout, f, board.time()); });
    int status = drive(board);
    std::cout.flush();
    session.finish();
    print_run_report(board, std::cerr);
    return status;
}

namespace {

// Virtual time between two looks at the debugger's port while the board
// runs, and wall time between two while it is held.
constexpr std::uint64_t kSliceNs = 5'000'000;
constexpr int kHeldWaitMs = 100;

int exit_status(Board& board, const RunResult& result)
{
    if (result.reason == StopReason::TimeReached)
        return kExitDone;
    std::cerr << "lpc2148-sim: the board stopped at " << board.time().to_seconds(board.time().now())
              << " s: " << describe(result) << '\n';
    return kExitBoardStopped;
}

// The board in slices, with the port served between them, until `end`.
int run_debugged(Board& board, GdbListener& listener, Cycles end)
{
    std::cerr << "gdb: listening on 127.0.0.1:" << listener.port() << std::endl;
    BoardGdb gdb(board, listener, [](const std::string& line) { std::cerr << line << std::endl; });
    const Cycles slice = board.time().from_ns(kSliceNs);
    int status = kExitDone;
    while (board.time().now() < end && !gdb.killed()) {
        gdb.serve(gdb.holds_board() ? kHeldWaitMs : 0);
        if (auto stopped = gdb.advance(std::min(end, board.time().now() + slice))) {
            status = exit_status(board, *stopped);
            break;
        }
    }
    gdb.end_of_run(status);
    return status;
}

} // namespace

int run_headless(Session& session)
{
    return run_printing_frames(session, [&](Board& board) {
        const std::uint64_t ns = session.options().run_for_ns.value_or(kDefaultHeadlessRunNs);
        const Cycles end = board.time().at_ns(ns);
        if (GdbListener* listener = session.gdb_listener())
            return run_debugged(board, *listener, end);
        return exit_status(board, board.run_until(end));
    });
}

} // namespace sim::app
