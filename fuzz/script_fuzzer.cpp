// Any text given as a script is either parsed into button events and
// expectations, each list sorted by time, or refused with a ScriptError
// naming the line; never a crash, a hang or any other exception.
#include "script.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sim::app::Script script;
    try {
        script = sim::app::parse_script(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    } catch (const sim::app::ScriptError&) {
        return 0;
    }
    for (std::size_t i = 1; i < script.events.size(); ++i)
        if (script.events[i].at_ns < script.events[i - 1].at_ns)
            std::abort();
    for (std::size_t i = 1; i < script.expectations.size(); ++i)
        if (script.expectations[i].at_ns < script.expectations[i - 1].at_ns)
            std::abort();
    return 0;
}
