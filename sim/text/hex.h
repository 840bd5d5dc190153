// Addresses and register values as messages and reports print them.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

// "0x0000ABCD": eight digits at least, more for a value beyond 32 bits.
std::string hex(std::uint64_t value);

// What a hex digit (either case) stands for; -1 for any other character.
int hex_digit_value(char c);

} // namespace sim
