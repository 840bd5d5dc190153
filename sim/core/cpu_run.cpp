// Run control of the CPU: blocks in virtual time, events as their time
// comes, and the ways a run ends.
#include "cpu.h"
#include "hex.h"

#include <cstdio>
#include <stdexcept>

namespace sim {
namespace {

// An address no ARM-state PC can hold, so uc_emu_start never ends by itself.
constexpr std::uint64_t kNoExit = 0xFFFFFFFF;

} // namespace

std::string describe(const RunResult& r)
{
    std::string where = " at PC " + hex(r.pc);
    switch (r.reason) {
    case StopReason::TimeReached: return "time reached" + where;
    case StopReason::StopRequested: return "stop requested" + where;
    case StopReason::Breakpoint: return "breakpoint" + where;
    case StopReason::Returned: return "function returned";
    case StopReason::Error: return "emulator error" + where + ": " + r.error;
    case StopReason::Watchpoint: return "watchpoint" + where;
    case StopReason::Stepped: return "stepped" + where;
    }
    return "unknown stop" + where;
}

// Called before each translated block runs. Stopping here (uc_emu_stop)
// leaves PC at the block, unexecuted; writing PC here redirects at once.
void Cpu::on_block(std::uint32_t address, std::uint32_t size)
{
    restart_at_.reset();
    charge_block(address);
    if (time_.now() >= time_.next_event())
        time_.run_due();
    if (calling_ && address == kCallSentinel)
        return halt(StopReason::Returned);
    if (stop_requested_)
        return halt(StopReason::StopRequested);
    if (time_.now() >= limit_)
        return halt(StopReason::TimeReached);
    // A run resuming at a breakpoint must not stop there again at once.
    bool resuming = first_block_;
    first_block_ = false;
    // A step has run its instruction once a second block is about to start.
    if (stepping_ && !resuming)
        return halt(StopReason::Stepped);
    if (take_interrupt(address))
        return;
    if (auto at = breakpoint_in(address, size, resuming)) {
        if (*at == address)
            return halt(StopReason::Breakpoint);
        // Inside the block: run it anew from its start up to there. The
        // emulator only honours `until` in code it translates afresh.
        run_to_ = *at;
        split_pending_ = true;
        check(uc_ctl_remove_cache(uc_, address, address + size), "flushing translated code");
        uc_emu_stop(uc_);
        return;
    }
    const TimedBlock& block = timed_block(address, size);
    // A skipped loop stands at the start of a later pass: that pass meets
    // what is due then as if the emulator had just reached it.
    if (skip_counted_loop(block))
        return on_block(address, size);
    active_ = {&block, time_.now(), 0, 0};
}

std::optional<std::uint32_t> Cpu::breakpoint_in(std::uint32_t address, std::uint32_t size, bool resuming) const
{
    for (auto it = breakpoints_.lower_bound(address); it != breakpoints_.end() && *it < address + size; ++it) {
        if (*it == address && resuming)
            continue;
        if (*it == run_to_)
            continue;           // the emulator stops there by itself
        return *it;
    }
    return std::nullopt;
}

void Cpu::halt(StopReason reason)
{
    stop_reason_ = reason;
    uc_emu_stop(uc_);
}

RunResult Cpu::run(bool resuming)
{
    stop_reason_.reset();
    error_.clear();
    time_.run_due();
    first_block_ = resuming;
    run_to_.reset();
    resumed_pc_ = resuming ? std::optional(pc()) : std::nullopt;
    resumed_time_ = time_.now();
    for (;;) {
        std::uint32_t begin = restart_at_.value_or(pc());
        restart_at_.reset();
        uc_err err = uc_emu_start(uc_, begin, run_to_.value_or(kNoExit), 0, 0);
        settle_watch_stop();
        if (restart_at_ && !stop_reason_) {
            // Going on at a vector is no resumption: a breakpoint there counts.
            first_block_ = false;
            set_pc(*restart_at_);
            continue;
        }
        if (split_pending_ && !stop_reason_ && err == UC_ERR_OK) {
            split_pending_ = false;
            // The block starts anew where it did: a run resuming there
            // still resumes, and no other split block holds a breakpoint
            // at its start.
            first_block_ = resumed_pc_.has_value();
            continue;
        }
        split_pending_ = false;
        restart_at_.reset();
        charge_block_before(pc());
        if (!stop_reason_ && err == UC_ERR_OK && run_to_ == pc())
            stop_reason_ = StopReason::Breakpoint;
        run_to_.reset();
        RunResult result{stop_reason_.value_or(StopReason::Error), pc(), error_};
        if (err != UC_ERR_OK) {
            result.reason = StopReason::Error;
            result.error = uc_strerror(err);
        } else if (!stop_reason_) {
            result.error = "the emulator stopped by itself";
        }
        if (result.reason == StopReason::StopRequested)
            stop_requested_ = false;
        return result;
    }
}

RunResult Cpu::run_until(Cycles time)
{
    limit_ = time;
    return run();
}

RunResult Cpu::continue_until(Cycles time)
{
    limit_ = time;
    return run(false);
}

RunResult Cpu::run_until_pc(std::uint32_t address, Cycles max_cycles)
{
    bool temporary = !breakpoints_.contains(address);
    add_breakpoint(address);
    RunResult result = run_until(time_.now() + max_cycles);
    if (temporary)
        remove_breakpoint(address);
    return result;
}

std::uint32_t Cpu::call(std::uint32_t address, std::array<std::uint32_t, 4> args,
                        Cycles max_cycles)
{
    for (unsigned i = 0; i < args.size(); ++i)
        set_reg(i, args[i]);
    set_reg(14, kCallSentinel);
    set_pc(address);
    calling_ = true;
    RunResult result = run_until(time_.now() + max_cycles);
    calling_ = false;
    if (result.reason != StopReason::Returned)
        throw std::runtime_error("call of " + hex(address) + " did not return: " +
                                 describe(result));
    return reg(0);
}

} // namespace sim
