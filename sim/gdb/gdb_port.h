// The debugger's port, served by the program between slices of its own
// work: the listener, at most one debugger attached at a time (a GdbServer
// on its connection), and any other that connects meanwhile, refused with
// an error reply GDB shows and then let go. Only serve() waits, and only as
// long as it is told to, so the program's loop stays in charge: while the
// target runs, the loop polls the port between slices and Ctrl-C in GDB
// halts the target at the next one.
#pragma once

#include "gdb_packets.h"
#include "gdb_server.h"
#include "gdb_socket.h"
#include "gdb_target.h"

#include <functional>
#include <optional>
#include <vector>

namespace sim {

class GdbPort {
public:
    // How a session goes, as the program tells its user.
    enum class Event {
        Attached,       // a debugger connected; the target is its until the session ends
        Detached,       // it detached: the target runs on as without a debugger
        Disconnected,   // the connection dropped: the same as a detach
        Killed,         // it killed the program
        Refused,        // another debugger connected meanwhile and was turned away
    };
    using EventListener = std::function<void(Event)>;

    // A refused debugger is sent this, as the error reply to its first packet.
    static constexpr std::string_view kRefusal = "E.another debugger is attached to this board";

    GdbPort(GdbListener& listener, GdbTarget& target, EventListener on_event);

    // Waits at most `wait_ms` (-1: no limit) for a debugger to connect or
    // send, or for `other_fd` to have input; then serves what has come.
    void serve(int wait_ms, int other_fd = -1);

    bool attached() const { return server_.has_value(); }
    // The attached debugger resumed the target and has not seen it stop.
    bool target_running() const { return server_ && server_->target_running(); }
    // One slice of the target's run; a stop is reported to the debugger.
    void run_target_slice();
    // The program on the target is over: the debugger, if one is attached,
    // is told that it exited with `status`, and let go. Waits a moment for
    // it to close its side, so that the news reaches it.
    void target_exited(std::uint8_t status);

private:
    // A connection that is done with: refused (answered at its first
    // packet), or the end of a session. Its input is read and dropped
    // until the peer closes.
    struct Leaving {
        GdbConnection connection;
        bool answered = true;
        GdbPacketDecoder decoder;
    };

    void accept_waiting();
    void serve_attached();
    void flush();
    void end_session(std::optional<Event> why);
    void tend_leaving();
    std::vector<int> leaving_fds() const;

    GdbListener& listener_;
    GdbTarget& target_;
    EventListener on_event_;
    std::optional<GdbConnection> connection_;
    std::optional<GdbServer> server_;
    std::vector<Leaving> leaving_;
};

} // namespace sim
