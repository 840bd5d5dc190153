// A tiny stand-in for the board: seventeen registers, 16 KiB of memory at
// 0x40000000 and nothing else mapped, and a "CPU" whose every instruction
// advances pc by 4 within a 256-byte loop at 0, so that a continue without a
// breakpoint runs for ever. Instructions listed in data_accesses read a
// byte or write the count of instructions run into it, which is what
// watchpoints see; like ARM debug hardware, a watchpoint halts the target
// before the access takes effect.
#pragma once

#include "gdb_target.h"

#include <map>
#include <set>
#include <tuple>

namespace gdbtest {

struct DataAccess {
    std::uint32_t address;
    bool write;
};

class FakeArmTarget : public sim::GdbTarget {
public:
    static constexpr std::uint32_t kRamBase = 0x40000000;
    static constexpr std::uint32_t kRamSize = 0x4000;
    static constexpr std::uint32_t kLoopSize = 0x100;
    static constexpr unsigned kInstructionsPerSlice = 16;

    FakeArmTarget();

    sim::GdbRegisters read_registers() override { return registers; }
    bool write_register(unsigned number, std::uint32_t value) override;
    std::optional<std::vector<std::uint8_t>> read_memory(std::uint32_t address,
                                                         std::size_t length) override;
    bool write_memory(std::uint32_t address, std::span<const std::uint8_t> bytes) override;
    bool add_breakpoint(std::uint32_t address) override;
    bool remove_breakpoint(std::uint32_t address) override;
    bool add_watchpoint(sim::GdbWatchKind kind, std::uint32_t address,
                        std::uint32_t length) override;
    bool remove_watchpoint(sim::GdbWatchKind kind, std::uint32_t address,
                           std::uint32_t length) override;
    void remove_all_points() override;
    void resume(sim::GdbResumeMode mode) override;
    std::optional<sim::GdbStop> run_slice() override;
    void kill() override { killed = true; }
    std::string monitor(const std::string& command) override;

    sim::GdbRegisters registers{};
    std::vector<std::uint8_t> ram;
    std::map<std::uint32_t, DataAccess> data_accesses;   // by instruction address
    std::set<std::uint32_t> breakpoints;
    std::set<std::tuple<sim::GdbWatchKind, std::uint32_t, std::uint32_t>> watchpoints;
    std::vector<std::string> monitor_commands;
    std::uint64_t instructions_run = 0;   // the fake's virtual time
    bool killed = false;

private:
    // Executes the instruction at pc, or stops before it: at a breakpoint,
    // or when a watchpoint covers the access it is about to make.
    std::optional<sim::GdbStop> execute_one();
    std::optional<sim::GdbStop> watch_hit(const DataAccess& access) const;
    bool in_ram(std::uint32_t address, std::size_t length) const;

    sim::GdbResumeMode mode_ = sim::GdbResumeMode::Continue;
    bool just_resumed_ = false;
};

} // namespace gdbtest
