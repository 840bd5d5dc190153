#include "headless.h"

#include "display_frames.h"
#include "input_error.h"
#include "run_report.h"

#include "wall_pacer.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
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

int exit_status(Board& board, const RunResult& result)
{
    if (result.reason == StopReason::TimeReached)
        return kExitDone;
    std::cerr << "lpc2148-sim: the board stopped at " << board.time().to_seconds(board.time().now())
              << " s: " << describe(result) << '\n';
    return kExitBoardStopped;
}

volatile std::sig_atomic_t interrupted = 0;

} // namespace

int run_headless(Session& session)
{
    return run_printing_frames(session, [&](Board& board) {
        std::uint64_t ns = session.options().run_for_ns.value_or(kDefaultHeadlessRunNs);
        return exit_status(board, board.run_until(board.time().at_ns(ns)));
    });
}

int run_on(Session& session, Board& board)
{
    if (auto ns = session.options().run_for_ns)
        return exit_status(board, board.run_until(board.time().at_ns(*ns)));
    std::signal(SIGINT, [](int) { interrupted = 1; });
    std::signal(SIGTERM, [](int) { interrupted = 1; });
    WallPacer pacer(board.time(), std::chrono::milliseconds(250));
    pacer.start(WallPacer::Clock::now());
    while (!interrupted) {
        Cycles target = pacer.target(WallPacer::Clock::now());
        if (target > board.time().now()) {
            RunResult result = board.run_until(target);
            if (result.reason != StopReason::TimeReached)
                return exit_status(board, result);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return kExitDone;
}

} // namespace sim::app
