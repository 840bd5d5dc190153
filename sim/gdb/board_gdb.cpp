#include "board_gdb.h"

#include "board_gdb_target.h"
#include "gdb_session.h"

#include <iostream>
#include <optional>
#include <system_error>

namespace sim {

int run_gdb_session(Board& board, std::uint16_t port)
{
    std::optional<GdbListener> listener;
    try {
        listener.emplace(port);
    } catch (const std::system_error& e) {
        std::cerr << e.what() << std::endl;
        return kGdbNoSession;
    }
    return run_gdb_session(board, *listener);
}

int run_gdb_session(Board& board, GdbListener& listener)
{
    std::cerr << "gdb: listening on 127.0.0.1:" << listener.port() << std::endl;
    std::optional<GdbConnection> connection;
    try {
        connection.emplace(listener.accept());
    } catch (const std::system_error& e) {
        std::cerr << e.what() << std::endl;
        return kGdbNoSession;
    }
    BoardGdbTarget target(board);
    switch (serve_gdb_connection(*connection, target)) {
    case GdbSessionEnd::Detached:
        std::cerr << "gdb: detached; the board runs on" << std::endl;
        return kGdbGoOn;
    case GdbSessionEnd::Disconnected:
        std::cerr << "gdb: the debugger went away; the board runs on" << std::endl;
        return kGdbGoOn;
    case GdbSessionEnd::Killed:
        break;
    }
    std::cerr << "gdb: the debugger killed the program" << std::endl;
    return kGdbKilled;
}

} // namespace sim
