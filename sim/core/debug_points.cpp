#include "debug_points.h"

#include "unicorn_engine.h"

#include <algorithm>

namespace sim {
namespace {

// An access of up to a word touches a watched byte from up to three bytes
// below it; a hook's range is of access start addresses.
constexpr std::uint32_t kWidestAccess = 4;

bool overlaps(const DataWatch& w, std::uint32_t address, unsigned size)
{
    return address < w.address + w.length && w.address < address + size;
}

} // namespace

DebugPoints::DebugPoints(uc_engine* uc, WatchedAccess on_watched_access)
    : uc_(uc), on_watched_access_(std::move(on_watched_access))
{
}

DebugPoints::~DebugPoints()
{
    for (const Watch& w : watches_)
        uc_hook_del(uc_, w.hook);
}

bool DebugPoints::add_breakpoint(std::uint32_t address)
{
    return breakpoints_.insert(address).second;
}

bool DebugPoints::remove_breakpoint(std::uint32_t address)
{
    return breakpoints_.erase(address) > 0;
}

std::vector<DebugPoints::Watch>::iterator DebugPoints::find_watch(const DataWatch& watch)
{
    return std::find_if(watches_.begin(), watches_.end(), [&](const Watch& w) { return w.watch == watch; });
}

bool DebugPoints::has_watchpoint(const DataWatch& watch) const
{
    return std::any_of(watches_.begin(), watches_.end(), [&](const Watch& w) { return w.watch == watch; });
}

bool DebugPoints::add_watchpoint(const DataWatch& watch)
{
    if (has_watchpoint(watch))
        return false;
    const std::uint32_t first = watch.address - std::min(watch.address, kWidestAccess - 1);
    const std::uint32_t last = watch.address + watch.length - 1;
    int types = (watch.reads ? UC_HOOK_MEM_READ : 0) | (watch.writes ? UC_HOOK_MEM_WRITE : 0);
    uc_hook h;
    check(uc_hook_add(uc_, &h, types, reinterpret_cast<void*>(&DebugPoints::watch_hook), this, first,
                      last),
          "adding a watchpoint");
    watches_.push_back({watch, h});
    return true;
}

bool DebugPoints::remove_watchpoint(const DataWatch& watch)
{
    auto it = find_watch(watch);
    if (it == watches_.end())
        return false;
    uc_hook_del(uc_, it->hook);
    watches_.erase(it);
    return true;
}

void DebugPoints::clear()
{
    breakpoints_.clear();
    for (const Watch& w : watches_)
        uc_hook_del(uc_, w.hook);
    watches_.clear();
}

void DebugPoints::watch_hook(uc_engine*, uc_mem_type type, std::uint64_t address, int size,
                             std::int64_t, void* points)
{
    static_cast<const DebugPoints*>(points)->on_access(std::uint32_t(address), unsigned(size),
                                                       type == UC_MEM_WRITE);
}

// Every hook whose range holds the access start calls this, so the
// watchpoint is looked up among all of them.
void DebugPoints::on_access(std::uint32_t address, unsigned size, bool write) const
{
    auto hit = std::find_if(watches_.begin(), watches_.end(), [&](const Watch& w) {
        return overlaps(w.watch, address, size) && (write ? w.watch.writes : w.watch.reads);
    });
    if (hit != watches_.end())
        on_watched_access_(hit->watch, address, size, write);
}

} // namespace sim
