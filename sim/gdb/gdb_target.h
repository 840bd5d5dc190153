// What the GDB server needs from the thing it debugs: the ARM core's
// registers, its memory as the CPU sees it, breakpoints and watchpoints kept
// by the simulator (flash is never patched), and a way to run in bounded
// slices so that the server can watch the socket for an interrupt between
// them. While nobody calls run_slice() the target is halted and its virtual
// time stands still.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sim {

// r0-r15 then CPSR: the order of the target description and of the 'g' packet.
constexpr unsigned kGdbRegisterCount = 17;
constexpr unsigned kGdbPcRegister = 15;
constexpr unsigned kGdbCpsrRegister = 16;
using GdbRegisters = std::array<std::uint32_t, kGdbRegisterCount>;

enum class GdbWatchKind { Write, Read, Access };   // Z2, Z3, Z4

enum class GdbResumeMode { Step, Continue };

struct GdbStop {
    enum class Reason {
        Breakpoint,    // execution reached a breakpoint's address
        Watchpoint,    // an instruction is about to make a data access a watchpoint covers
        StepDone,      // one instruction executed
        Interrupted,   // the debugger asked the target to halt
        Signal,        // the simulation cannot go on (e.g. a CPU fault it does not model)
    };
    Reason reason = Reason::StepDone;
    GdbWatchKind watch_kind = GdbWatchKind::Write;   // Watchpoint only
    std::uint32_t watch_address = 0;                 // Watchpoint: the data address accessed
    int signal = 5;                                  // Signal only: the POSIX signal number
};

class GdbTarget {
public:
    virtual ~GdbTarget() = default;

    virtual GdbRegisters read_registers() = 0;
    // False for a register number outside 0..16.
    virtual bool write_register(unsigned number, std::uint32_t value) = 0;

    // Fails when any byte of the range is outside the memory map.
    virtual std::optional<std::vector<std::uint8_t>> read_memory(std::uint32_t address,
                                                                 std::size_t length) = 0;
    virtual bool write_memory(std::uint32_t address, std::span<const std::uint8_t> bytes) = 0;

    // The target keeps its points itself. Adding one that is set already
    // is no error (GDB may send a Z packet again); adding answers false when
    // the point cannot be set (e.g. an address outside the map), removing
    // when it is not set.
    virtual bool add_breakpoint(std::uint32_t address) = 0;
    virtual bool remove_breakpoint(std::uint32_t address) = 0;
    virtual bool add_watchpoint(GdbWatchKind kind, std::uint32_t address, std::uint32_t length) = 0;
    virtual bool remove_watchpoint(GdbWatchKind kind, std::uint32_t address,
                                   std::uint32_t length) = 0;
    // Takes out every breakpoint and watchpoint: the debugger has gone.
    virtual void remove_all_points() = 0;

    // Arms the next run: a step runs one instruction, a continue runs until a
    // breakpoint or watchpoint stops it. Both stop before the instruction at
    // their address or with their access: pc is left at that instruction,
    // and a write has not changed memory yet. GDB treats ARM watchpoints so:
    // it takes the watchpoints out, steps that instruction itself and then
    // compares the old value with the new. (A target that can only stop
    // after the access still works; GDB then stops one instruction late.)
    // The instruction a run resumes from is not stopped at again.
    virtual void resume(GdbResumeMode mode) = 0;
    // Runs a bounded amount of virtual time; nullopt means "still running".
    virtual std::optional<GdbStop> run_slice() = 0;

    // The debugger killed the program: the board decides what that means.
    virtual void kill() = 0;

    // A "monitor" command line; the answer is shown to the user as it is.
    virtual std::string monitor(const std::string& command) = 0;
};

} // namespace sim
