// A packet as a debugger might frame it: the body as it is, with its
// checksum, and no escaping of the run-length marks gdb_frame() would escape.
#pragma once

#include "gdb_packets.h"

#include <cstdio>
#include <string>

namespace gdbtest {

inline std::string framed_raw(const std::string& body)
{
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", sim::gdb_checksum(body));
    return "$" + body + "#" + digits;
}

} // namespace gdbtest
