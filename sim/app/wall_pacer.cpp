#include "wall_pacer.h"

namespace sim::app {

void WallPacer::start(Clock::time_point wall, Cycles at)
{
    wall_origin_ = wall;
    virtual_origin_ = at;
    fell_behind_ = false;
}

Cycles WallPacer::cycles_in(Clock::duration d) const
{
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
    return ns <= 0 ? 0 : Cycles((unsigned __int128)ns * hz_ / 1'000'000'000);
}

Cycles WallPacer::target(Clock::time_point wall, Cycles reached)
{
    Cycles ideal = virtual_origin_ + cycles_in(wall - wall_origin_);
    Cycles allowed = reached + cycles_in(max_lag_);
    fell_behind_ = ideal > allowed;
    if (fell_behind_) {
        virtual_origin_ -= ideal - allowed;
        ideal = allowed;
    }
    return ideal;
}

} // namespace sim::app
