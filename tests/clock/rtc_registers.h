// The RTC registers that the firmware's clock code reaches, by their names
// in the chip's memory map, and readable names for what the tests see of
// them on the bus.
#pragma once

#include "board.h"
#include "lpc2148_map.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace clock_test {

using sim::lpc2148::CCR;
using sim::lpc2148::HOUR;
using sim::lpc2148::MIN;
using sim::lpc2148::SEC;

// "12:34:56"
inline std::string clock_text(const sim::Rtc::Time& t)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", t.hour, t.minute, t.second);
    return text;
}

} // namespace clock_test
