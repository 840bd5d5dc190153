// The simulator reduced to what the GDB tests need: the firmware on a
// freshly powered board, one debugging session on a port the system
// chooses, and then the board running on for a while, as the simulator
// goes on after a debugger detaches. Usage: driver IMAGE [RUN_ON_MS], the
// image in any format the simulator takes.
#include "board.h"
#include "board_gdb.h"
#include "image_file.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s IMAGE [RUN_ON_MS]\n", argv[0]);
        return 2;
    }
    sim::Board board;
    board.load(sim::load_image_file(argv[1]));
    const int status = sim::run_gdb_session(board, 0);
    if (status != sim::kGdbGoOn)
        return status;

    const double run_on_ms = argc > 2 ? std::stod(argv[2]) : 0.0;
    const sim::Cycles from = board.time().now();
    sim::RunResult r = board.run_for(board.time().from_seconds(run_on_ms / 1000.0));
    std::printf("after the session: %s\n", sim::describe(r).c_str());
    std::printf("heartbeat rising edges: %zu\n",
                board.heartbeat().rising_edges(from, board.time().now()).size());
    std::printf("display:\n%s\n", board.display().text_view().c_str());
    return 0;
}
