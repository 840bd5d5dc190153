#include "memory_accelerator.h"

#include <algorithm>

namespace sim {

void MemoryAccelerator::set_mode(Mode mode)
{
    mode_ = mode;
    invalidate();
}

void MemoryAccelerator::set_fetch_clocks(unsigned clocks)
{
    mamtim_ = clocks;
}

void MemoryAccelerator::invalidate()
{
    prefetch_buffer_ = branch_trail_ = data_buffer_ = prefetching_ = kNone;
}

void MemoryAccelerator::prefetch(std::uint32_t line, Cycles from)
{
    if (latched(line) || prefetching_ == line)
        return;
    prefetching_ = line;
    prefetch_done_ = from + mamtim_;
}

unsigned MemoryAccelerator::fetch(std::uint32_t address, bool sequential, Cycles at)
{
    if (mode_ == Mode::Off)
        return mamtim_;
    const std::uint32_t line = line_of(address);
    // Partly on, a branch is timed as a flash read whatever the latches hold.
    const bool timed_as_read = mode_ == Mode::Partial && !sequential;
    unsigned clocks;
    if (latched(line)) {
        clocks = timed_as_read ? mamtim_ : 1;
    } else if (line == prefetching_) {
        const unsigned wait = prefetch_done_ > at ? unsigned(prefetch_done_ - at) : 0;
        clocks = timed_as_read ? std::max(mamtim_, wait + 1) : wait + 1;
        prefetch_buffer_ = line;
        prefetching_ = kNone;
    } else {
        clocks = mamtim_;
        (sequential ? prefetch_buffer_ : branch_trail_) = line;
        prefetching_ = kNone;
    }
    prefetch(line + 1, at + clocks);
    return clocks;
}

unsigned MemoryAccelerator::read(std::uint32_t address, Cycles at)
{
    const std::uint32_t line = line_of(address);
    if (mode_ == Mode::Full && line == data_buffer_)
        return 1;
    if (mode_ == Mode::Full)
        data_buffer_ = line;
    // The flash is busy with the data: a prefetch starts over after it.
    if (prefetching_ != kNone)
        prefetch_done_ = at + 2 * mamtim_;
    return mamtim_;
}

std::optional<std::uint64_t> MemoryAccelerator::steady_state(Cycles now) const
{
    if (prefetching_ != kNone && prefetch_done_ > now)
        return std::nullopt;
    // What decides the clocks of fetches: flash lines take 15 bits, and no
    // line 16 ones. The data buffer is left out, as a loop of fetches alone
    // never changes it.
    const auto field = [](std::uint32_t line) { return std::uint64_t(line & 0xFFFF); };
    return field(prefetch_buffer_) | field(branch_trail_) << 16 | field(prefetching_) << 32 |
           std::uint64_t(mode_) << 48 | std::uint64_t(mamtim_) << 50;
}

} // namespace sim
