#include "lpc2148_map.h"

#include <cstdio>

namespace sim::lpc2148 {

const Block* find_block(std::uint32_t address)
{
    for (const Block& b : kBlocks) {
        if (address - b.base < b.size)
            return &b;
    }
    return nullptr;
}

const Register* find_register(std::span<const Register> table, std::uint32_t address)
{
    // The tables run in address order, a word apart where the block has no
    // gap: most lookups land at once. Every access the firmware makes to a
    // modelled block comes through here.
    const std::uint32_t slot = (address - table.front().address) / 4;
    if (slot < table.size() && table[slot].address == address)
        return &table[slot];
    for (const Register& r : table) {
        if (r.address == address)
            return &r;
    }
    return nullptr;
}

const Register* find_register(std::uint32_t address)
{
    if (const Register* r = find_register(kGpioRegisters, address))
        return r;
    return find_register(kRtcRegisters, address);
}

std::string register_name(std::uint32_t address)
{
    if (const Register* r = find_register(address))
        return std::string(r->name);
    char text[32];
    if (const Block* b = find_block(address))
        std::snprintf(text, sizeof text, "%.*s+0x%03X", int(b->name.size()), b->name.data(),
                      unsigned(address - b->base));
    else
        std::snprintf(text, sizeof text, "0x%08X", unsigned(address));
    return text;
}

} // namespace sim::lpc2148
