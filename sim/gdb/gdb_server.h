// One debugging session of the GDB remote serial protocol (all-stop, one
// thread) against a GdbTarget. Bytes from the debugger go in, bytes for the
// debugger come out; the transport is someone else's business, so a session
// can be driven from a socket or straight from a test.
//
// The target is halted when the session starts and runs only after 'c' or
// 's', one slice per run_target_slice() call, until it stops or the debugger
// interrupts it. The target keeps the breakpoints and watchpoints; when the
// session ends by detach, kill, a lost connection or the end of the
// program, they are taken out.
#pragma once

#include "gdb_packets.h"
#include "gdb_target.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

enum class GdbSessionState { Attached, Detached, Killed, Exited };

class GdbServer {
public:
    explicit GdbServer(GdbTarget& target);

    void receive(std::string_view bytes);
    std::string take_output();

    // The debugger resumed the target and no stop has been reported yet.
    bool target_running() const { return running_; }
    void run_target_slice();

    GdbSessionState state() const { return state_; }
    // The connection is gone: leave the target as it runs without a debugger.
    void release_target();
    // The program on the target is over (it ran its time, the user quit):
    // the debugger is told it exited with `status` ("W" packet), running or
    // halted, and the session ends.
    void target_exited(std::uint8_t status);

private:
    void handle(const GdbInput& input);
    // The reply to a packet; nullopt when none is due now (resume, kill).
    std::optional<std::string> execute(std::string_view packet);

    std::optional<std::string> query(std::string_view packet);
    std::string read_registers();
    std::string write_registers(std::string_view hex);
    std::string read_register(std::string_view args);
    std::string write_register(std::string_view args);
    std::string read_memory(std::string_view args);
    std::string write_memory(std::string_view args, bool binary);
    std::string change_point(std::string_view args, bool insert);
    std::string monitor(std::string_view hex_command);
    std::string read_features(std::string_view args);
    std::optional<std::string> resume(GdbResumeMode mode, std::string_view address);
    std::optional<std::string> resume_vcont(std::string_view actions);
    std::optional<std::string> kill();
    std::string detach();

    void send(std::string_view payload);
    void stopped(const GdbStop& stop);

    GdbTarget& target_;
    GdbPacketDecoder decoder_;
    std::string output_;
    std::string last_packet_;   // framed, for a retransmission after '-'
    bool ack_mode_ = true;
    bool running_ = false;
    GdbSessionState state_ = GdbSessionState::Attached;
    // Attaching finds the board halted where it was, as after a step:
    // that is what '?' reports until the target stops for a reason.
    GdbStop last_stop_{GdbStop::Reason::StepDone};
};

// The stop reply packet for a stop: "T05thread:1;" or "T05watch:40000010;thread:1;".
std::string gdb_stop_reply(const GdbStop& stop);

} // namespace sim
