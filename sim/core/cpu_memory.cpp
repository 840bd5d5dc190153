// The CPU's one data hook. Every load and store the emulator makes, to any
// address (flash, RAM and peripheral space alike), reaches it before it
// takes effect, with its address and size as the instruction makes it: a
// misaligned word comes here as one access even where the emulator then
// splits it. Whatever the CPU does about data accesses starts here, so that
// the emulator calls one hook for each, not one per purpose; a run without
// watchpoints pays a call and a few tests per access.
#include "cpu.h"

namespace sim {

void Cpu::on_data_access(std::uint32_t address, unsigned size, bool write)
{
    // The rest of an access the run stops in front of.
    if (run_.watch_stop)
        return;
    if (points_.has_watchpoints()) {
        if (const DataWatch* watch = points_.watch_touched(address, size, write))
            on_watched_access(*watch, address, size, write);
    }
}

} // namespace sim
