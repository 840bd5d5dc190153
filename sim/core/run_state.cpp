#include "run_state.h"

#include "hex.h"

namespace sim {

std::string describe(const RunResult& r)
{
    std::string where = " at PC " + hex(r.pc);
    switch (r.reason) {
    case StopReason::TimeReached: return "time reached" + where;
    case StopReason::StopRequested: return "stop requested" + where;
    case StopReason::Breakpoint: return "breakpoint" + where;
    case StopReason::Returned: return "function returned";
    case StopReason::Error: return "emulator error" + where + ": " + r.error;
    case StopReason::Watchpoint: return "watchpoint" + where;
    case StopReason::Stepped: return "stepped" + where;
    }
    return "unknown stop" + where;
}

} // namespace sim
