// A logic-analyser probe on one GPIO pin: it records every edge with the
// cycle it happened at, for as long as it lives. The board clips one onto
// the heartbeat pin, P0.31.
#pragma once

#include "pin.h"
#include "time_base.h"

#include <vector>

namespace sim {

class PinProbe {
public:
    struct Edge {
        Cycles cycle;
        bool level;   // the level after the edge
        bool operator==(const Edge&) const = default;
    };

    PinProbe(Pin pin, TimeBase& time);
    PinProbe(const PinProbe&) = delete;
    PinProbe& operator=(const PinProbe&) = delete;

    const std::vector<Edge>& edges() const { return edges_; }
    bool level() const { return level_; }
    // Cycles of the rising edges with from <= cycle < to.
    std::vector<Cycles> rising_edges(Cycles from, Cycles to) const;
    Cycles last_edge() const;   // kNever before the first edge
    void clear() { edges_.clear(); }

private:
    TimeBase& time_;
    bool level_;
    std::vector<Edge> edges_;
    Subscription watch_;
};

} // namespace sim
