#include "time_base.h"

#include <cmath>
#include <stdexcept>

namespace sim {

TimeBase::TimeBase(std::uint32_t cclk_hz) : hz_(cclk_hz)
{
    if (cclk_hz == 0)
        throw std::invalid_argument("CCLK must be above 0 Hz");
}

Cycles TimeBase::from_ns(std::uint64_t ns) const
{
    // 128-bit product: ns up to centuries times hz up to GHz.
    unsigned __int128 c = static_cast<unsigned __int128>(ns) * hz_ + 999'999'999u;
    return static_cast<Cycles>(c / 1'000'000'000u);
}

Cycles TimeBase::from_seconds(double seconds) const
{
    return static_cast<Cycles>(std::llround(seconds * hz_));
}

std::uint64_t TimeBase::to_ns(Cycles c) const
{
    unsigned __int128 ns = static_cast<unsigned __int128>(c) * 1'000'000'000u;
    return static_cast<std::uint64_t>(ns / hz_);
}

TimeBase::EventId TimeBase::schedule(Cycles when, std::function<void()> action)
{
    EventId id = next_id_++;
    events_.emplace(std::make_pair(when, id), std::move(action));
    return id;
}

void TimeBase::cancel(EventId id)
{
    for (auto it = events_.begin(); it != events_.end(); ++it) {
        if (it->first.second == id) {
            events_.erase(it);
            return;
        }
    }
}

Cycles TimeBase::next_event() const
{
    return events_.empty() ? kNever : events_.begin()->first.first;
}

void TimeBase::run_due()
{
    while (!events_.empty() && events_.begin()->first.first <= now_) {
        auto node = events_.extract(events_.begin());
        node.mapped()();
    }
}

} // namespace sim
