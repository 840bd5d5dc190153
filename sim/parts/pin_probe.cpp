#include "pin_probe.h"

namespace sim {

PinProbe::PinProbe(Pin pin, TimeBase& time)
    : time_(time), level_(pin.level()), watch_(pin.on_change([this](bool level) {
          level_ = level;
          edges_.push_back({time_.now(), level});
      }))
{
}

std::vector<Cycles> PinProbe::rising_edges(Cycles from, Cycles to) const
{
    std::vector<Cycles> rising;
    for (const Edge& e : edges_)
        if (e.level && e.cycle >= from && e.cycle < to)
            rising.push_back(e.cycle);
    return rising;
}

Cycles PinProbe::last_edge() const { return edges_.empty() ? kNever : edges_.back().cycle; }

} // namespace sim
