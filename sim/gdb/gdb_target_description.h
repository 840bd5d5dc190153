// The register set the server offers GDB: the ARM core feature GDB knows
// (r0-r12, sp, lr, pc, cpsr) and nothing else, since the ARM7TDMI-S has no
// floating point. Numbered 0-16, the order of the 'g' packet.
#pragma once

#include <string_view>

namespace sim {

std::string_view gdb_arm_target_xml();

} // namespace sim
