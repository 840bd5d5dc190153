// Run control of the CPU: blocks in virtual time, events as their time
// comes, the ways a run ends, and stops in front of an instruction inside a
// translated block.
#include "cpu.h"
#include "hex.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace sim {
namespace {

// An address no ARM-state PC can hold, so uc_emu_start never ends by itself.
constexpr std::uint64_t kNoExit = 0xFFFFFFFF;

} // namespace

// Called before each translated block runs. Stopping here (uc_emu_stop)
// leaves PC at the block, unexecuted; writing PC here redirects at once.
void Cpu::on_block(std::uint32_t address, std::uint32_t size)
{
    run_.restart_at.reset();
    charge_block(address);
    if (clock_stopped_)
        return halt(StopReason::TimeReached);
    if (time_.now() >= time_.next_event())
        time_.run_due();
    follow_clock_changes();
    const bool resuming = std::exchange(run_.resuming_block, false);
    if (auto reason = end_of_run(address, resuming))
        return halt(*reason);
    if (take_interrupt(address))
        return;
    // Only a run with somewhere to stop looks for it: the rest of the
    // debugging machinery costs nothing until then.
    if (run_.stop_at || points_.has_breakpoints()) {
        if (auto at = stop_in_block(address, size, resuming)) {
            if (*at == address)
                return halt(StopReason::Breakpoint);
            return stop_inside_block(address, size, *at);
        }
    }
    if (!thumb_known_) {
        thumb_ = cpsr() & psr::kThumb;
        thumb_known_ = true;
    }
    const TimedBlock& block = timed_block(address, size, thumb_);
    // A skipped loop stands at the start of a later pass: that pass meets
    // what is due then as if the emulator had just reached it.
    if (skip_counted_loop(block))
        return on_block(address, size);
    begin_block(block);
}

std::optional<StopReason> Cpu::end_of_run(std::uint32_t address, bool resuming) const
{
    if (run_.returns_at_sentinel && address == kCallSentinel)
        return StopReason::Returned;
    if (stop_requested_)
        return StopReason::StopRequested;
    if (time_.now() >= run_.limit)
        return StopReason::TimeReached;
    // A step has run its instruction once a second block is about to start.
    if (run_.stepping && !resuming)
        return StopReason::Stepped;
    return std::nullopt;
}

bool Cpu::any_stop_in(std::uint32_t begin, std::uint32_t end) const
{
    if (run_.stop_at && *run_.stop_at >= begin && *run_.stop_at < end)
        return true;
    return !points_.breakpoints_in(begin, end).empty();
}

std::optional<std::uint32_t> Cpu::stop_in_block(std::uint32_t address, std::uint32_t size,
                                                bool resuming) const
{
    const std::uint32_t end = address + size;
    const auto counts = [&](std::uint32_t at) {
        // A run resuming at a breakpoint must not stop there again at once;
        // where the block is being run to, the emulator stops by itself.
        return !(at == address && resuming) && at != run_.until;
    };
    std::optional<std::uint32_t> first;
    for (std::uint32_t at : points_.breakpoints_in(address, end)) {
        if (counts(at)) {
            first = at;
            break;
        }
    }
    if (run_.stop_at && *run_.stop_at >= address && *run_.stop_at < end && counts(*run_.stop_at) &&
        (!first || *run_.stop_at < *first))
        first = run_.stop_at;
    return first;
}

void Cpu::stop_inside_block(std::uint32_t address, std::uint32_t size, std::uint32_t at)
{
    run_.until = at;
    run_.rerun_block = true;
    check(uc_ctl_remove_cache(uc_, address, address + size), "flushing translated code");
    uc_emu_stop(uc_);
}

void Cpu::halt(StopReason reason)
{
    run_.reason = reason;
    uc_emu_stop(uc_);
}

RunResult Cpu::run(RunState request)
{
    run_ = std::move(request);
    time_.run_due();
    if (run_.limit != kNever)
        run_.limit_ns = time_.to_ns(run_.limit);
    run_.clock_changes = time_.clock_changes();
    if (clock_stopped_)
        return pass_time_stopped();
    run_.start_pc = pc();
    run_.start_time = time_.now();
    run_.resuming_block = run_.resumes;
    for (;;) {
        std::uint32_t begin = run_.restart_at.value_or(pc());
        run_.restart_at.reset();
        uc_err err = uc_emu_start(uc_, begin, run_.until.value_or(kNoExit), 0, 0);
        settle_watch_stop();
        if (run_.restart_at && !run_.reason) {
            // Going on at a vector is no resumption: a breakpoint there counts.
            run_.resuming_block = false;
            set_pc(*run_.restart_at);
            continue;
        }
        if (clock_stopped_ && err == UC_ERR_OK) {
            charge_block_before(pc());
            return pass_time_stopped();
        }
        if (std::exchange(run_.rerun_block, false) && !run_.reason && err == UC_ERR_OK) {
            // The block starts anew where it did: a run resuming there
            // still resumes, and no other split block holds a breakpoint
            // at its start.
            run_.resuming_block = run_.resumes;
            continue;
        }
        return result(err);
    }
}

RunResult Cpu::result(uc_err err)
{
    charge_block_before(pc());
    // The emulator stopped at `until` by itself: in front of the instruction
    // inside a block that the block hook chose to stop at, a breakpoint or
    // the run's stop_at.
    if (!run_.reason && err == UC_ERR_OK && run_.until == pc())
        run_.reason = StopReason::Breakpoint;
    RunResult result{run_.reason.value_or(StopReason::Error), pc(), run_.error, std::nullopt};
    if (err != UC_ERR_OK) {
        result.reason = StopReason::Error;
        result.error = uc_strerror(err);
    } else if (!run_.reason) {
        result.error = "the emulator stopped by itself";
    }
    if (result.reason == StopReason::Watchpoint)
        result.watch = run_.watch_hit;
    if (result.reason == StopReason::StopRequested)
        stop_requested_ = false;
    return result;
}

void Cpu::follow_clock_changes()
{
    if (time_.clock_changes() == run_.clock_changes)
        return;
    run_.clock_changes = time_.clock_changes();
    if (run_.limit != kNever)
        run_.limit = time_.at_ns(run_.limit_ns);
}

RunResult Cpu::pass_time_stopped()
{
    while (!stop_requested_ && time_.now() < run_.limit) {
        const Cycles next = std::min(run_.limit, time_.next_event());
        if (next == kNever)
            break;
        advance_to(next);
        time_.run_due();
    }
    RunResult result{stop_requested_ ? StopReason::StopRequested : StopReason::TimeReached, pc(), {}, std::nullopt};
    stop_requested_ = false;
    return result;
}

RunResult Cpu::continue_until(Cycles time)
{
    return run(RunState::ending_at(time, true));
}

RunResult Cpu::run_until(Cycles time)
{
    return run(RunState::ending_at(time, false));
}

RunResult Cpu::continue_to(std::uint32_t address, Cycles max_cycles)
{
    RunState request = RunState::ending_at(time_.now() + max_cycles, true);
    request.stop_at = address;
    return run(std::move(request));
}

std::uint32_t Cpu::call(std::uint32_t address, std::array<std::uint32_t, 4> args,
                        Cycles max_cycles)
{
    for (unsigned i = 0; i < args.size(); ++i)
        set_reg(i, args[i]);
    set_reg(14, kCallSentinel);
    set_pc(address);
    RunState request = RunState::ending_at(time_.now() + max_cycles, true);
    request.returns_at_sentinel = true;
    RunResult result = run(std::move(request));
    if (result.reason != StopReason::Returned)
        throw std::runtime_error("call of " + hex(address) + " did not return: " +
                                 describe(result));
    return reg(0);
}

} // namespace sim
