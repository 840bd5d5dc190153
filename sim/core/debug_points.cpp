#include "debug_points.h"

#include <algorithm>

namespace sim {

bool DebugPoints::add_breakpoint(std::uint32_t address)
{
    return breakpoints_.insert(address).second;
}

bool DebugPoints::remove_breakpoint(std::uint32_t address)
{
    return breakpoints_.erase(address) > 0;
}

bool DebugPoints::has_watchpoint(const DataWatch& watch) const
{
    return std::ranges::find(watches_, watch) != watches_.end();
}

bool DebugPoints::add_watchpoint(const DataWatch& watch)
{
    if (has_watchpoint(watch))
        return false;
    watches_.push_back(watch);
    return true;
}

bool DebugPoints::remove_watchpoint(const DataWatch& watch)
{
    return std::erase(watches_, watch) > 0;
}

const DataWatch* DebugPoints::watch_touched(std::uint32_t address, unsigned size, bool write) const
{
    for (const DataWatch& w : watches_) {
        const bool overlaps = address - w.address < w.length || w.address - address < size;
        if (overlaps && (write ? w.writes : w.reads))
            return &w;
    }
    return nullptr;
}

void DebugPoints::clear()
{
    breakpoints_.clear();
    watches_.clear();
}

} // namespace sim
