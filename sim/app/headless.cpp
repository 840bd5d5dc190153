#include "headless.h"

#include "wall_pacer.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

namespace sim::app {

void print_frame(std::ostream& out, const DisplayFrame& frame, const TimeBase& time)
{
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%11.6f s] ", time.to_seconds(frame.at));
    out << stamp << '|' << row_utf8(frame, 0) << "|\n"
        << std::string(std::char_traits<char>::length(stamp), ' ') << '|' << row_utf8(frame, 1) << "|\n";
}

int run_printing_frames(Session& session, const std::function<RunResult(Board&)>& drive)
{
    Board& board = session.board();
    DisplayFrames frames(board, [&](const DisplayFrame& f) {
        if (std::cout)
            print_frame(std::cout, f, board.time());
    });
    RunResult last = drive(board);
    std::cout.flush();
    return session.conclude(last, std::cerr);
}

int run_headless(Session& session)
{
    return run_printing_frames(session, [&](Board& board) { return board.run_until(session.end()); });
}

RunResult run_on(Session& session, Board& board)
{
    if (session.end() != kNever)
        return board.run_until(session.end());
    WallPacer pacer(board.time().hz(), std::chrono::milliseconds(250));
    pacer.start(WallPacer::Clock::now(), board.time().now());
    RunResult result{StopReason::TimeReached, board.cpu().pc(), {}};
    while (!session.ending()) {
        Cycles target = pacer.target(WallPacer::Clock::now(), board.time().now());
        if (target > board.time().now()) {
            result = board.run_until(target);
            if (result.reason != StopReason::TimeReached)
                return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return result;
}

} // namespace sim::app
