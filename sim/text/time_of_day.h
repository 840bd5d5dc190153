// A time of day as a person gives it to the board's clock: typed as
// "HH:MM:SS", or read off the host's own clock.
#pragma once

#include <string>
#include <string_view>

namespace sim {

struct TimeOfDay {
    unsigned hours = 0, minutes = 0, seconds = 0;
    bool operator==(const TimeOfDay&) const = default;
};

// "HH:MM:SS" on a 24-hour clock; throws std::invalid_argument quoting the text.
TimeOfDay parse_time_of_day(std::string_view text);

// "HH:MM:SS", as the RTC's counters hold it (each below 64, so two digits).
std::string time_of_day_text(const TimeOfDay& t);

// The host's local time now. A leap second (:60) reads as :59, since the
// RTC's seconds counter never holds 60.
TimeOfDay host_local_time();

} // namespace sim
