// Serves one debugger over one connection until it detaches, kills the
// program or goes away. While the target runs, the connection is polled
// between slices, so Ctrl-C in GDB halts the board at the next slice; while
// it is halted, the loop sleeps in the socket and virtual time stands still.
#pragma once

#include "gdb_socket.h"
#include "gdb_target.h"

namespace sim {

enum class GdbSessionEnd { Detached, Killed, Disconnected };

GdbSessionEnd serve_gdb_connection(GdbConnection& connection, GdbTarget& target);

} // namespace sim
