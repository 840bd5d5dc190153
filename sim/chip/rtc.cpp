#include "rtc.h"

#include "lpc2148_map.h"

#include <stdexcept>

namespace sim {

namespace {

using lpc2148::CCR;
using lpc2148::HOUR;
using lpc2148::MIN;
using lpc2148::SEC;

constexpr std::uint8_t kSecMask = 0x3F;    // 6 bits
constexpr std::uint8_t kMinMask = 0x3F;    // 6 bits
constexpr std::uint8_t kHourMask = 0x1F;   // 5 bits
constexpr std::uint8_t kCcrWritable = Rtc::kClkEn | Rtc::kCtcRst | Rtc::kClkSrc;
constexpr std::uint32_t kSecondsPerDay = 24 * 60 * 60;

bool in_range(std::uint8_t sec, std::uint8_t min, std::uint8_t hour)
{
    return sec < 60 && min < 60 && hour < 24;
}

// One 1 Hz tick. A counter loaded with a value beyond its range (the fields
// are wider than the range) carries on its next tick.
template <typename C> void tick(C& c)
{
    if (++c.sec < 60)
        return;
    c.sec = 0;
    if (++c.min < 60)
        return;
    c.min = 0;
    if (++c.hour < 24)
        return;
    c.hour = 0;
    ++c.days;
}

template <typename C> void advance_seconds(C& c, std::uint64_t seconds)
{
    for (; seconds > 0 && !in_range(c.sec, c.min, c.hour); --seconds)
        tick(c);
    if (seconds == 0)
        return;
    const std::uint64_t of_day = c.hour * 3600u + c.min * 60u + c.sec + seconds;
    c.days += static_cast<std::uint32_t>(of_day / kSecondsPerDay);
    const std::uint32_t rest = static_cast<std::uint32_t>(of_day % kSecondsPerDay);
    c.hour = static_cast<std::uint8_t>(rest / 3600);
    c.min = static_cast<std::uint8_t>(rest / 60 % 60);
    c.sec = static_cast<std::uint8_t>(rest % 60);
}

} // namespace

Rtc::Rtc(TimeBase& time) : time_(time), anchor_ticks_(oscillator_ticks(time.now())) {}

std::uint64_t Rtc::oscillator_ticks(Cycles at) const
{
    // The oscillator keeps its own rate whatever CCLK does.
    return time_.ticks_at(kOscillatorHz, at);
}

bool Rtc::counting() const
{
    return (ccr_ & kClkEn) && (ccr_ & kClkSrc) && !(ccr_ & kCtcRst);
}

Rtc::Counters Rtc::now_state() const
{
    Counters c = anchor_;
    if (!counting())
        return c;
    const std::uint64_t phase = c.subsec + (oscillator_ticks(time_.now()) - anchor_ticks_);
    c.subsec = static_cast<std::uint16_t>(phase % kOscillatorHz);
    advance_seconds(c, phase / kOscillatorHz);
    return c;
}

void Rtc::sync()
{
    anchor_ = now_state();
    anchor_ticks_ = oscillator_ticks(time_.now());
}

AccessFault Rtc::read(std::uint32_t offset, unsigned width, std::uint32_t& value)
{
    value = 0;
    const std::uint32_t address = lpc2148::kRtcBase + offset;
    if (AccessFault fault = check_access(lpc2148::find_register(lpc2148::kRtcRegisters, address), width, false);
        fault != AccessFault::None)
        return fault;
    const Counters c = now_state();
    switch (address) {
    case CCR: value = ccr_; break;
    case SEC: value = c.sec; break;
    case MIN: value = c.min; break;
    case HOUR: value = c.hour; break;
    }
    return AccessFault::None;
}

Cycles Rtc::read_holds_until(std::uint32_t offset, unsigned, Cycles) const
{
    switch (lpc2148::kRtcBase + offset) {
    case SEC: case MIN: case HOUR: return next_tick();
    default: return kNever;
    }
}

AccessFault Rtc::write(std::uint32_t offset, unsigned width, std::uint32_t value)
{
    const std::uint32_t address = lpc2148::kRtcBase + offset;
    if (AccessFault fault = check_access(lpc2148::find_register(lpc2148::kRtcRegisters, address), width, true);
        fault != AccessFault::None)
        return fault;
    switch (address) {
    case CCR: return write_ccr(value) ? AccessFault::None : AccessFault::ReservedBits;
    case SEC: sync(); anchor_.sec = value & kSecMask; break;
    case MIN: sync(); anchor_.min = value & kMinMask; break;
    case HOUR: sync(); anchor_.hour = value & kHourMask; break;
    }
    return AccessFault::None;
}

bool Rtc::write_ccr(std::uint32_t value)
{
    if (value & ~std::uint32_t{kCcrWritable})
        return false;
    sync();
    ccr_ = static_cast<std::uint8_t>(value);
    if (ccr_ & kCtcRst)
        anchor_.subsec = 0;
    return true;
}

void Rtc::set_time(Time t)
{
    sync();
    anchor_.hour = t.hour & kHourMask;
    anchor_.min = t.minute & kMinMask;
    anchor_.sec = t.second & kSecMask;
}

Rtc::Time Rtc::time() const
{
    const Counters c = now_state();
    return {c.hour, c.min, c.sec};
}

std::uint32_t Rtc::days() const { return now_state().days; }

void Rtc::set_ccr(std::uint8_t ccr)
{
    if (!write_ccr(ccr))
        throw std::invalid_argument("CCR test and reserved bits must be 0");
}

Cycles Rtc::next_tick() const
{
    if (!counting())
        return kNever;
    const std::uint64_t boundary = oscillator_ticks(time_.now()) + (kOscillatorHz - now_state().subsec);
    return time_.cycle_of_tick(kOscillatorHz, boundary);
}

std::uint16_t Rtc::subsecond() const { return now_state().subsec; }

void Rtc::set_subsecond(std::uint16_t ticks32k)
{
    if (ticks32k >= kOscillatorHz)
        throw std::out_of_range("sub-second phase is 0-32767 oscillator ticks");
    sync();
    anchor_.subsec = ticks32k;
}

void Rtc::step_second()
{
    sync();
    tick(anchor_);
}

} // namespace sim
