// Virtual time of the simulated board: CPU cycles at CCLK, and the events
// (button releases, display busy ends, RTC ticks) scheduled on that clock.
// Nothing here reads the wall clock, so every run is repeatable.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <utility>

namespace sim {

using Cycles = std::uint64_t;
constexpr Cycles kNever = std::numeric_limits<Cycles>::max();

class TimeBase {
public:
    explicit TimeBase(std::uint32_t cclk_hz = 12'000'000);

    std::uint32_t hz() const { return hz_; }
    Cycles now() const { return now_; }

    // The CPU moves time on by the cost of what it executed.
    void advance(Cycles n) { now_ += n; }

    Cycles from_ns(std::uint64_t ns) const;          // rounded up to whole cycles
    Cycles from_seconds(double seconds) const;
    double to_seconds(Cycles c) const { return double(c) / hz_; }
    std::uint64_t to_ns(Cycles c) const;

    using EventId = std::uint64_t;
    // Events at the same cycle run in the order they were scheduled.
    EventId schedule(Cycles when, std::function<void()> action);
    void cancel(EventId id);
    Cycles next_event() const;
    // Runs every event whose time has come (when <= now), including events
    // that those events schedule for a time that has already come.
    void run_due();

private:
    std::uint32_t hz_;
    Cycles now_ = 0;
    EventId next_id_ = 1;
    // Keyed by (time, id): ordered by time, then by scheduling order.
    std::map<std::pair<Cycles, EventId>, std::function<void()>> events_;
};

} // namespace sim
