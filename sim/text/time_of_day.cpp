#include "time_of_day.h"

#include "user_text.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>

namespace sim {

TimeOfDay parse_time_of_day(std::string_view text)
{
    if (text.size() != 8 || text[2] != ':' || text[5] != ':')
        throw std::invalid_argument("bad time " + quoted(text) + ": expected HH:MM:SS or now");
    return {parse_unsigned(text.substr(0, 2), 0, 23, "hours"),
            parse_unsigned(text.substr(3, 2), 0, 59, "minutes"),
            parse_unsigned(text.substr(6, 2), 0, 59, "seconds")};
}

std::string time_of_day_text(const TimeOfDay& t)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", t.hours, t.minutes, t.seconds);
    return text;
}

TimeOfDay host_local_time()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {unsigned(local.tm_hour), unsigned(local.tm_min), unsigned(std::min(local.tm_sec, 59))};
}

} // namespace sim
