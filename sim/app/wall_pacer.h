// Paces virtual time to the wall clock, so that the simulated board runs at
// the speed of the real one. When the host falls behind (a slow machine, a
// stopped terminal), the lag is not made up later in a rush: beyond
// `max_lag` the pacer lets it go, and the board goes on from where it is.
#pragma once

#include "time_base.h"

#include <chrono>

namespace sim::app {

class WallPacer {
public:
    using Clock = std::chrono::steady_clock;

    WallPacer(std::uint32_t hz, Clock::duration max_lag) : hz_(hz), max_lag_(max_lag) {}

    // Virtual time `at` corresponds to the wall clock at `wall`.
    void start(Clock::time_point wall, Cycles at);
    // The virtual time the board should have reached by `wall`, when it
    // has reached `reached` so far.
    Cycles target(Clock::time_point wall, Cycles reached);
    // The last target let go of a lag.
    bool fell_behind() const { return fell_behind_; }

private:
    Cycles cycles_in(Clock::duration d) const;

    std::uint32_t hz_;
    Clock::duration max_lag_;
    Clock::time_point wall_origin_{};
    Cycles virtual_origin_ = 0;
    bool fell_behind_ = false;
};

} // namespace sim::app
