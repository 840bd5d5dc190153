#include "bus.h"

#include <cstdio>

namespace sim {

std::string describe(const BusAccess& a)
{
    char line[96];
    std::snprintf(line, sizeof line, "@%llu %c%u 0x%08X %s 0x%08X%s",
                  static_cast<unsigned long long>(a.cycle), a.write ? 'W' : 'R', a.width,
                  a.address, a.write ? "=" : "->", a.value, a.expected ? "" : " UNEXPECTED");
    return line;
}

void BusTrace::record(const BusAccess& a)
{
    if (recording_)
        accesses_.push_back(a);
    if (!a.expected)
        unexpected_.push_back(a);
    for (auto& l : listeners_)
        l(a);
}

} // namespace sim
