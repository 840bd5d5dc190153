// The breakpoints and data watchpoints set on the core: one set of each for
// the whole program, whoever sets them (the debugger through its target, a
// test, a tool). The simulator keeps them itself and never patches code or
// memory:
// - a breakpoint is an address the CPU's block hook stops in front of.
//   Unicorn 2.0.1 misbehaves on stops made in a block hook while any code
//   hook exists (instructions run twice after the resume), so no code hook
//   is ever installed;
// - a watchpoint is a Unicorn memory hook over its bytes that exists only
//   while the watchpoint does, so that runs without one pay nothing for it.
#pragma once

#include <unicorn/unicorn.h>

#include <cstdint>
#include <functional>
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
    // Told, from inside the emulator and before the access takes effect, of
    // an access of `size` bytes at `address` that touches bytes of `watch`
    // (the first watchpoint set that it touches).
    using WatchedAccess =
        std::function<void(const DataWatch& watch, std::uint32_t address, unsigned size, bool write)>;

    DebugPoints(uc_engine* uc, WatchedAccess on_watched_access);
    ~DebugPoints();
    DebugPoints(const DebugPoints&) = delete;
    DebugPoints& operator=(const DebugPoints&) = delete;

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

    // Takes out every breakpoint and watchpoint.
    void clear();

private:
    struct Watch {
        DataWatch watch;
        uc_hook hook;
    };
    static void watch_hook(uc_engine*, uc_mem_type type, std::uint64_t address, int size,
                           std::int64_t value, void* points);
    void on_access(std::uint32_t address, unsigned size, bool write) const;
    std::vector<Watch>::iterator find_watch(const DataWatch& watch);

    uc_engine* uc_;
    WatchedAccess on_watched_access_;
    std::set<std::uint32_t> breakpoints_;
    std::vector<Watch> watches_;
};

} // namespace sim
