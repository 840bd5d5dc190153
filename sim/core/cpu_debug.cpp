// What a debugger needs of the CPU beyond breakpoints: data watchpoints,
// single steps and code rewritten behind the emulator's back.
//
// The emulator calls a memory hook before the access; stopping there, it
// completes that one access and leaves at once, before the instruction's
// base writeback and before any later instruction, with its PC at the start
// of the translated block. So the run is put back in front of the accessing
// instruction: PC set to it, a write taken back, time at its first cycle.
// Running the instruction again repeats its earlier transfers (of an LDM or
// STM) with the same values.
#include "cpu.h"

#include <algorithm>

namespace sim {
namespace {

// An access of up to a word touches a watched byte from up to three bytes
// below it; the hook's range is of access start addresses.
constexpr std::uint32_t kWidestAccess = 4;

bool overlaps(const DataWatch& w, std::uint32_t address, unsigned size)
{
    return address < w.address + w.length && w.address < address + size;
}

} // namespace

void Cpu::add_watchpoint(const DataWatch& watch)
{
    const std::uint32_t first = watch.address - std::min(watch.address, kWidestAccess - 1);
    const std::uint32_t last = watch.address + watch.length - 1;
    int types = (watch.reads ? UC_HOOK_MEM_READ : 0) | (watch.writes ? UC_HOOK_MEM_WRITE : 0);
    uc_hook h;
    check(uc_hook_add(uc_, &h, types, reinterpret_cast<void*>(&Cpu::watch_hook), this, first, last),
          "adding a watchpoint");
    watch_hooks_.push_back({watch, h});
}

void Cpu::remove_watchpoint(const DataWatch& watch)
{
    auto it = std::find_if(watch_hooks_.begin(), watch_hooks_.end(),
                           [&](const WatchHook& w) { return w.watch == watch; });
    if (it == watch_hooks_.end())
        return;
    uc_hook_del(uc_, it->hook);
    watch_hooks_.erase(it);
}

void Cpu::watch_hook(uc_engine*, uc_mem_type type, std::uint64_t address, int size,
                     std::int64_t, void* cpu)
{
    static_cast<Cpu*>(cpu)->on_watched_access(std::uint32_t(address), unsigned(size),
                                              type == UC_MEM_WRITE);
}

void Cpu::on_watched_access(std::uint32_t address, unsigned size, bool write)
{
    if (watch_stop_)
        return;
    auto hit = std::find_if(watch_hooks_.begin(), watch_hooks_.end(), [&](const WatchHook& w) {
        return overlaps(w.watch, address, size) && (write ? w.watch.writes : w.watch.reads);
    });
    if (hit == watch_hooks_.end())
        return;
    auto transfer = locate_transfer(address, write);
    if (!transfer) {
        error_ = "a watched access that no instruction of the block makes";
        return halt(StopReason::Error);
    }
    // The run began at this very instruction, so the debugger has seen it.
    if (transfer->address == resumed_pc_ && active_.start == resumed_time_)
        return;
    watch_hit_ = WatchHit{hit->watch, std::max(address, hit->watch.address), write};
    WatchStop stop{transfer->address, address, {}};
    if (write) {
        stop.old_bytes.resize(size);
        check(uc_mem_read(uc_, address, stop.old_bytes.data(), size), "reading watched memory");
    }
    watch_stop_ = std::move(stop);
    charge_block_prefix(transfer->index);
    halt(StopReason::Watchpoint);
}

void Cpu::settle_watch_stop()
{
    if (!watch_stop_)
        return;
    if (!watch_stop_->old_bytes.empty())
        check(uc_mem_write(uc_, watch_stop_->address, watch_stop_->old_bytes.data(),
                           watch_stop_->old_bytes.size()),
              "taking back a watched write");
    set_pc(watch_stop_->instruction);
    watch_stop_.reset();
}

// The step ends at the next instruction by a breakpoint there, or when the
// next block starts (after a branch, an exception or an interrupt entry).
RunResult Cpu::step()
{
    const std::uint32_t next = pc() + 4;
    const bool temporary = !breakpoints_.contains(next);
    add_breakpoint(next);
    stepping_ = true;
    RunResult result = run_until(kNever);
    stepping_ = false;
    if (temporary)
        remove_breakpoint(next);
    if (result.reason == StopReason::Breakpoint)
        result.reason = StopReason::Stepped;
    return result;
}

void Cpu::code_changed(std::uint32_t address, std::uint32_t length)
{
    check(uc_ctl_remove_cache(uc_, address, std::uint64_t(address) + length),
          "flushing translated code");
    blocks_.clear();
}

} // namespace sim
