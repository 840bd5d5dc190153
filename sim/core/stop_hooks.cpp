#include "stop_hooks.h"

namespace sim {

StopHooks::StopHooks(UnicornEngine& engine, Reached reached)
    : engine_(engine), reached_(std::move(reached))
{
}

StopHooks::~StopHooks()
{
    for (const auto& [address, hook] : hooks_)
        uc_hook_del(engine_.get(), hook.handle);
}

bool StopHooks::ensure(std::uint32_t address)
{
    if (auto it = hooks_.find(address); it != hooks_.end()) {
        by_use_.splice(by_use_.begin(), by_use_, it->second.use);
        return false;
    }
    if (hooks_.size() >= kKept) {
        const std::uint32_t oldest = by_use_.back();
        uc_hook_del(engine_.get(), hooks_.at(oldest).handle);
        hooks_.erase(oldest);
        by_use_.pop_back();
    }
    uc_hook handle;
    check(uc_hook_add(engine_.get(), &handle, UC_HOOK_CODE, reinterpret_cast<void*>(&StopHooks::code_hook),
                      this, address, address),
          "adding a stop hook");
    by_use_.push_front(address);
    hooks_.emplace(address, Hook{handle, by_use_.begin()});
    check(uc_ctl_remove_cache(engine_.get(), address, std::uint64_t(address) + 1),
          "flushing translated code");
    return true;
}

void StopHooks::code_hook(uc_engine*, std::uint64_t address, std::uint32_t, void* hooks)
{
    auto* self = static_cast<StopHooks*>(hooks);
    self->engine_.guard([&] { self->reached_(std::uint32_t(address)); });
}

} // namespace sim
