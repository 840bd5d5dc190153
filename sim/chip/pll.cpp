#include "pll.h"

#include <cstdio>

namespace sim {
namespace {

constexpr std::uint32_t kControlBits = Pll::kEnable | Pll::kConnect;
constexpr std::uint32_t kConfigBits = 0x7F;   // MSEL and PSEL
constexpr std::uint8_t kFeedFirst = 0xAA, kFeedSecond = 0x55;

constexpr double kCcoMinHz = 156e6, kCcoMaxHz = 320e6;
constexpr double kCclkMaxHz = 60e6;
constexpr double kFoscMinHz = 10e6, kFoscMaxHz = 25e6;

std::string mhz(double hz)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g MHz", hz / 1e6);
    return text;
}

} // namespace

Pll::Pll(TimeBase& time, std::uint32_t fosc_hz, std::function<void(std::string)> note)
    : time_(time), fosc_hz_(fosc_hz), note_(std::move(note))
{
}

std::uint32_t Pll::status() const
{
    return active_config_ | (active_control_ & kControlBits) << 8 | (locked() ? kLocked : 0);
}

bool Pll::set_control(std::uint32_t value)
{
    if (value & ~kControlBits)
        return false;
    control_ = value;
    return true;
}

bool Pll::set_configuration(std::uint32_t value)
{
    if (value & ~kConfigBits)
        return false;
    config_ = value;
    return true;
}

bool Pll::locked() const
{
    return (active_control_ & kEnable) && can_lock_ && time_.to_ns(time_.now()) >= lock_ns_;
}

void Pll::feed(std::uint32_t value)
{
    const std::uint8_t byte = std::uint8_t(value);
    if (byte == kFeedSecond && fed_aa_)
        take_effect();
    fed_aa_ = byte == kFeedFirst;
}

void Pll::take_effect()
{
    const bool was_enabled = active_control_ & kEnable;
    const bool was_connected = connected();
    const bool relock = (control_ & kEnable) && (!was_enabled || config_ != active_config_);
    active_control_ = control_;
    active_config_ = config_;
    if (relock) {
        const double cclk = double(fosc_hz_) * multiplier();
        const double cco = cclk * 2 * divider();
        can_lock_ = cco >= kCcoMinHz && cco <= kCcoMaxHz;
        lock_ns_ = time_.to_ns(time_.now()) + kLockNs;
        if (!can_lock_)
            note_("PLL0 set to M = " + std::to_string(multiplier()) + ", P = " + std::to_string(divider()) +
                  ": its CCO would run at " + mhz(cco) + ", outside 156-320 MHz, and it never locks");
        if (fosc_hz_ < kFoscMinHz || fosc_hz_ > kFoscMaxHz)
            note_("PLL0 enabled with a " + mhz(fosc_hz_) + " crystal; it takes 10-25 MHz");
        if (cclk > kCclkMaxHz)
            note_("PLL0 set to make CCLK " + mhz(cclk) + ", above the LPC2148's 60 MHz");
    }
    if (connected() && !was_connected && !locked())
        note_("PLL0 connected before it locked; the chip does not wait for PLOCK");
    if (connected() != was_connected || (connected() && relock))
        time_.set_hz(cclk_hz());
}

} // namespace sim
