// The RTC registers that the firmware's clock code reaches, by their names
// in the chip's memory map, and readable names for what the tests see of
// them on the bus.
#pragma once

#include "board.h"
#include "time_of_day.h"
#include "lpc2148_map.h"

#include <cstdint>
#include <string>

namespace clock_test {

using sim::lpc2148::CCR;
using sim::lpc2148::HOUR;
using sim::lpc2148::MIN;
using sim::lpc2148::SEC;

// "12:34:56"
inline std::string clock_text(const sim::Rtc::Time& t) { return sim::time_of_day_text({t.hour, t.minute, t.second}); }

} // namespace clock_test
