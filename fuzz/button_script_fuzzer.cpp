// Any text given as a button script is either parsed into events sorted by
// time or refused with a ScriptError naming the line; never a crash or any
// other exception.
#include "button_script.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<sim::ButtonEvent> events;
    try {
        events = sim::parse_button_script(in, "fuzz.txt");
    } catch (const sim::ScriptError&) {
        return 0;
    }
    for (std::size_t i = 1; i < events.size(); ++i)
        if (events[i].at_ns < events[i - 1].at_ns)
            std::abort();
    return 0;
}
