#include "fake_arm_target.h"

#include "arm_psr.h"

#include <utility>

namespace gdbtest {

using sim::GdbStop;
using sim::GdbWatchKind;

FakeArmTarget::FakeArmTarget() : ram(kRamSize)
{
    for (unsigned n = 0; n < 13; ++n)
        registers[n] = 0x1000 + n;
    registers[13] = kRamBase + kRamSize;   // sp
    registers[sim::kGdbCpsrRegister] = sim::psr::kReset;
}

bool FakeArmTarget::write_register(unsigned number, std::uint32_t value)
{
    if (number >= sim::kGdbRegisterCount)
        return false;
    registers[number] = value;
    return true;
}

bool FakeArmTarget::in_ram(std::uint32_t address, std::size_t length) const
{
    return address >= kRamBase && length <= kRamSize && address - kRamBase <= kRamSize - length;
}

std::optional<std::vector<std::uint8_t>> FakeArmTarget::read_memory(std::uint32_t address,
                                                                    std::size_t length)
{
    if (!in_ram(address, length))
        return std::nullopt;
    auto first = ram.begin() + (address - kRamBase);
    return std::vector<std::uint8_t>(first, first + static_cast<std::ptrdiff_t>(length));
}

bool FakeArmTarget::write_memory(std::uint32_t address, std::span<const std::uint8_t> bytes)
{
    if (!in_ram(address, bytes.size()))
        return false;
    std::copy(bytes.begin(), bytes.end(), ram.begin() + (address - kRamBase));
    return true;
}

bool FakeArmTarget::add_breakpoint(std::uint32_t address)
{
    breakpoints.insert(address);
    return true;
}

bool FakeArmTarget::remove_breakpoint(std::uint32_t address)
{
    return breakpoints.erase(address) > 0;
}

bool FakeArmTarget::add_watchpoint(GdbWatchKind kind, std::uint32_t address,
                                   std::uint32_t length)
{
    if (!in_ram(address, length))
        return false;
    watchpoints.insert({kind, address, length});
    return true;
}

bool FakeArmTarget::remove_watchpoint(GdbWatchKind kind, std::uint32_t address,
                                      std::uint32_t length)
{
    return watchpoints.erase({kind, address, length}) > 0;
}

void FakeArmTarget::remove_all_points()
{
    breakpoints.clear();
    watchpoints.clear();
}

void FakeArmTarget::resume(sim::GdbResumeMode mode)
{
    mode_ = mode;
    just_resumed_ = true;
}

std::optional<GdbStop> FakeArmTarget::watch_hit(const DataAccess& access) const
{
    for (const auto& [kind, address, length] : watchpoints) {
        const bool covered = access.address >= address && access.address - address < length;
        const bool kind_matches =
            kind == GdbWatchKind::Access || (kind == GdbWatchKind::Write) == access.write;
        if (covered && kind_matches) {
            GdbStop stop{GdbStop::Reason::Watchpoint};
            stop.watch_kind = kind;
            stop.watch_address = access.address;
            return stop;
        }
    }
    return std::nullopt;
}

std::optional<GdbStop> FakeArmTarget::execute_one()
{
    // The instruction a run starts from has had its stop reported already.
    const bool starting_here = std::exchange(just_resumed_, false);
    const std::uint32_t pc = registers[sim::kGdbPcRegister];
    if (!starting_here && breakpoints.contains(pc))
        return GdbStop{GdbStop::Reason::Breakpoint};
    auto access = data_accesses.find(pc);
    if (access != data_accesses.end()) {
        if (!starting_here)
            if (auto stop = watch_hit(access->second))
                return stop;
        if (access->second.write && in_ram(access->second.address, 1))
            ram[access->second.address - kRamBase] = static_cast<std::uint8_t>(instructions_run);
    }
    registers[sim::kGdbPcRegister] = (pc + 4) % kLoopSize;
    ++instructions_run;
    return std::nullopt;
}

std::optional<GdbStop> FakeArmTarget::run_slice()
{
    const unsigned budget = mode_ == sim::GdbResumeMode::Step ? 1 : kInstructionsPerSlice;
    for (unsigned n = 0; n < budget; ++n)
        if (auto stop = execute_one())
            return stop;
    if (mode_ == sim::GdbResumeMode::Step)
        return GdbStop{GdbStop::Reason::StepDone};
    return std::nullopt;
}

std::string FakeArmTarget::monitor(const std::string& command)
{
    monitor_commands.push_back(command);
    if (command == "quiet")
        return {};
    return "did: " + command + "\n";
}

} // namespace gdbtest
