// The RTC registers that the firmware's clock code reaches, and readable
// names for what the tests see of them on the bus.
#pragma once

#include "board.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace clock_test {

inline constexpr std::uint32_t kCcr = sim::Rtc::kBase + 0x08;
inline constexpr std::uint32_t kSec = sim::Rtc::kBase + 0x20;
inline constexpr std::uint32_t kMin = sim::Rtc::kBase + 0x24;
inline constexpr std::uint32_t kHour = sim::Rtc::kBase + 0x28;

// "12:34:56"
inline std::string clock_text(const sim::Rtc::Time& t)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", t.hour, t.minute, t.second);
    return text;
}

} // namespace clock_test
