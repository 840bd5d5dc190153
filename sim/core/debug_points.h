// The breakpoints and data watchpoints set on the core: one set of each for
// the whole program, whoever sets them (the debugger through its target, a
// test, a tool). The simulator keeps them itself and never patches code or
// memory:
// - a breakpoint is an address the CPU stops in front of: the block hook
//   at the start of a translated block, a stop hook (stop_hooks.h) inside
//   one;
// - a watchpoint is a range of bytes the CPU's data hook, which sees every
//   load and store, looks up while any is set. Setting and clearing one
//   touches nothing of the emulator: Unicorn 2.0.1 frees a deleted hook only
//   at the end of the next run, and until then every hook added and deleted
//   stays on its lists (100,000 watchpoints set and cleared between two
//   runs took 79 s and kept 42 MB when each was a hook of its own).
#pragma once

#include <cstdint>
#include <ranges>
#include <set>
#include <vector>

namespace sim {

// Bytes of flash or RAM whose reads, writes or both stop a run.
struct DataWatch {
    std::uint32_t address = 0;
    std::uint32_t length = 1;
    bool reads = false;
    bool writes = true;
    bool operator==(const DataWatch&) const = default;
};

// What the instruction a run stopped in front of was about to access.
struct WatchHit {
    DataWatch watch;            // the watchpoint it touched
    std::uint32_t address = 0;  // the first watched byte of the access
    bool write = false;
};

class DebugPoints {
public:
    // Adding answers false when the point was set already, removing when it
    // was not set.
    bool add_breakpoint(std::uint32_t address);
    bool remove_breakpoint(std::uint32_t address);
    bool has_breakpoint(std::uint32_t address) const { return breakpoints_.contains(address); }
    bool has_breakpoints() const { return !breakpoints_.empty(); }
    // The breakpoints in [begin, end), lowest first.
    auto breakpoints_in(std::uint32_t begin, std::uint32_t end) const
    {
        const auto first = breakpoints_.lower_bound(begin);
        return std::ranges::subrange(first, end > begin ? breakpoints_.lower_bound(end) : first);
    }

    bool add_watchpoint(const DataWatch& watch);
    bool remove_watchpoint(const DataWatch& watch);
    bool has_watchpoint(const DataWatch& watch) const;
    bool has_watchpoints() const { return !watches_.empty(); }
    // The first watchpoint set that an access of `size` bytes at `address`
    // touches, if any.
    const DataWatch* watch_touched(std::uint32_t address, unsigned size, bool write) const;

    // Takes out every breakpoint and watchpoint.
    void clear();

private:
    std::set<std::uint32_t> breakpoints_;
    std::vector<DataWatch> watches_;
};

} // namespace sim
