#include "core_watch.h"

#include "hex.h"

#include <cstdio>

namespace sim::app {

namespace {

constexpr ArmException kKinds[] = {ArmException::Undefined, ArmException::SoftwareInterrupt,
                                   ArmException::PrefetchAbort, ArmException::DataAbort,
                                   ArmException::Irq, ArmException::Fiq};

bool is_fault(ArmException kind)
{
    return kind == ArmException::Undefined || kind == ArmException::PrefetchAbort ||
           kind == ArmException::DataAbort;
}

const char* mode_name(Mode m)
{
    switch (m) {
    case Mode::User: return "user";
    case Mode::Fiq: return "FIQ";
    case Mode::Irq: return "IRQ";
    case Mode::Supervisor: return "supervisor";
    case Mode::Abort: return "abort";
    case Mode::Undefined: return "undefined";
    case Mode::System: return "system";
    }
    return "an invalid";
}

// The ARM condition field (bits 31-28, or 11-8 of a Thumb conditional
// branch) against the NZCV flags.
bool condition_holds(std::uint32_t condition, std::uint32_t cpsr)
{
    const bool n = cpsr >> 31 & 1, z = cpsr >> 30 & 1, c = cpsr >> 29 & 1, v = cpsr >> 28 & 1;
    bool holds = true;
    switch (condition >> 1) {
    case 0: holds = z; break;
    case 1: holds = c; break;
    case 2: holds = n; break;
    case 3: holds = v; break;
    case 4: holds = c && !z; break;
    case 5: holds = n == v; break;
    case 6: holds = !z && n == v; break;
    case 7: return condition == 0xE;   // AL; NV never runs
    }
    return (condition & 1) ? !holds : holds;
}

// A branch to its own address whose condition holds: flags never change
// in it, so it runs for ever.
bool branches_to_itself(MemoryMap& memory, std::uint32_t pc, std::uint32_t cpsr)
{
    try {
        if (cpsr & psr::kThumb) {
            const std::uint32_t half = memory.read8(pc) | memory.read8(pc + 1) << 8;
            if (half == 0xE7FE)   // B . : offset -4 from PC + 4
                return true;
            return (half & 0xF0FF) == 0xD0FE && condition_holds(half >> 8 & 0xF, cpsr);
        }
        const std::uint32_t word = memory.read32(pc);
        // B or BL with the word offset -2: PC + 8 - 8.
        return (word & 0x0E000000) == 0x0A000000 && (word & 0x00FFFFFF) == 0x00FFFFFE &&
               condition_holds(word >> 28, cpsr);
    } catch (const std::exception&) {
        return false;   // PC outside flash and RAM: no instruction to read
    }
}

std::string seconds(const TimeBase& time, Cycles at)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6f s", time.to_seconds(at));
    return text;
}

} // namespace

CoreWatch::CoreWatch(Board& board) : board_(board)
{
    exceptions_ = board.cpu().add_exception_listener([this](const ExceptionTaken& e) { taken(e); });
}

void CoreWatch::taken(const ExceptionTaken& e)
{
    Tally& tally = tallies_[std::size_t(e.kind)];
    if (tally.count++ == 0)
        tally.first = e.cycle;
    for (Site& site : tally.sites)
        if (site.address == e.from) {
            ++site.count;
            return;
        }
    if (tally.sites.size() < kAddressesKept)
        tally.sites.push_back({e.from, 1});
    else
        ++tally.elsewhere;
}

std::optional<std::string> CoreWatch::spinning() const
{
    Cpu& cpu = board_.cpu();
    const std::uint32_t cpsr = cpu.cpsr();
    if (!branches_to_itself(board_.memory(), cpu.pc(), cpsr))
        return std::nullopt;
    const bool masked = (cpsr & psr::kIrqMask) && (cpsr & psr::kFiqMask);
    return "at " + hex(cpu.pc()) + ", a branch to itself that no interrupt can leave (" +
           (masked ? "IRQ and FIQ masked" : "nothing on the board raises one") + ")";
}

std::optional<std::string> CoreWatch::stuck() const
{
    const Mode mode = board_.cpu().mode();
    const bool in_handler = mode == Mode::Abort || mode == Mode::Undefined;
    const std::optional<std::string> loop = spinning();
    if (!in_handler && !loop)
        return std::nullopt;
    std::string how = std::string("in ") + mode_name(mode) + " mode";
    if (in_handler)
        how += ", the mode of a fault handler";
    if (loop)
        how += "; " + *loop;
    return how;
}

bool CoreWatch::faulted() const
{
    for (ArmException kind : kKinds)
        if (is_fault(kind) && tallies_[std::size_t(kind)].count > 0)
            return true;
    return stuck().has_value();
}

void CoreWatch::report(std::ostream& out) const
{
    const TimeBase& time = board_.time();
    for (ArmException kind : kKinds) {
        const Tally& tally = tallies_[std::size_t(kind)];
        if (tally.count == 0)
            continue;
        out << "core: " << to_string(kind) << ": " << tally.count << " taken, first at "
            << seconds(time, tally.first) << "; at";
        for (std::size_t i = 0; i < tally.sites.size(); ++i)
            out << (i ? ", " : " ") << hex(tally.sites[i].address) << " (" << tally.sites[i].count << ")";
        if (tally.elsewhere > 0)
            out << " and " << tally.elsewhere << " at other addresses";
        out << '\n';
    }
    if (auto how = stuck())
        out << "core: at the end " << *how << '\n';
}

} // namespace sim::app
