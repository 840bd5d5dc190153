// Debugging the firmware on the simulated board with GDB: one session over
// TCP on the loopback interface, with the board halted from the moment the
// debugger attaches until it resumes it.
#pragma once

#include "board.h"
#include "gdb_socket.h"

#include <cstdint>

namespace sim {

// What run_gdb_session() answers.
constexpr int kGdbGoOn = 0;        // detached or the connection dropped: the board runs on
constexpr int kGdbKilled = 1;      // the debugger killed the program: end the simulation
constexpr int kGdbNoSession = 2;   // no debugger could connect (the reason is on stderr)

// Says on stderr "gdb: listening on 127.0.0.1:PORT" and serves the first
// debugger that connects until it detaches, kills or goes away.
int run_gdb_session(Board& board, GdbListener& listener);

// The same on a listener of its own on 127.0.0.1:port (0: a port the
// system chooses).
int run_gdb_session(Board& board, std::uint16_t port);

} // namespace sim
