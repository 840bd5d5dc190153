#include "heartbeat_lamp.h"

namespace sim::app {

HeartbeatLamp::HeartbeatLamp(Pin pin, TimeBase& time)
    : time_(time), level_(pin.level()), lit_since_look_(level_)
{
    watch_ = pin.on_change([this](bool level) {
        level_ = level;
        if (!level)
            return;
        lit_since_look_ = true;
        previous_rise_ = last_rise_;
        last_rise_ = time_.now();
    });
}

bool HeartbeatLamp::look()
{
    bool lit = lit_since_look_;
    lit_since_look_ = level_;
    return lit;
}

std::optional<double> HeartbeatLamp::rate_hz() const
{
    if (previous_rise_ == kNever || time_.now() - last_rise_ > time_.from_seconds(1.0))
        return std::nullopt;
    return 1.0 / time_.to_seconds(last_rise_ - previous_rise_);
}

} // namespace sim::app
