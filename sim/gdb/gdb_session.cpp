#include "gdb_session.h"

#include "gdb_server.h"

namespace sim {

GdbSessionEnd serve_gdb_connection(GdbConnection& connection, GdbTarget& target)
{
    GdbServer server(target);
    while (connection.is_open() && server.state() == GdbSessionState::Attached) {
        const std::string incoming = connection.receive(!server.target_running());
        if (!connection.is_open())
            break;
        server.receive(incoming);
        server.run_target_slice();
        connection.send(server.take_output());
    }
    connection.close();
    switch (server.state()) {
    case GdbSessionState::Detached:
        return GdbSessionEnd::Detached;
    case GdbSessionState::Killed:
        return GdbSessionEnd::Killed;
    case GdbSessionState::Attached:
        break;
    }
    server.release_target();
    return GdbSessionEnd::Disconnected;
}

} // namespace sim
