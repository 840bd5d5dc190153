// Which bytes a load or store is about to touch. The CPU uses this to tell
// which instruction of a translated block made a given bus access, since the
// emulator reports the access but not the instruction behind it. How each
// instruction forms its address is decoded once, when its block is timed;
// only the registers it names are read at the access.
#pragma once

#include "arm_fields.h"

#include <cstdint>
#include <functional>

namespace sim {

struct AddressRange {
    std::uint32_t low = 0;    // first byte
    std::uint32_t end = 0;    // one past the last byte; may wrap to 0 at the top of memory
    bool contains(std::uint32_t address) const
    {
        return address - low < end - low;
    }
};

// Reads r0-r14 as the instruction sees them; r15 is worked out from the
// instruction's own address (address + 8, as the pipeline presents it).
using RegisterReader = std::function<std::uint32_t(unsigned)>;

// The scaled register offset of LDR and STR: Rm shifted by an immediate
// amount (with LSR #0 and ASR #0 meaning #32, ROR #0 meaning RRX).
std::uint32_t scaled_register_offset(std::uint32_t word, std::uint32_t rm, bool carry);

// How a load, store, swap or block transfer forms the bytes it touches:
// the first is `fixed` plus the base register, plus or minus the offset
// register (shifted as the word says, for ARM's scaled offsets), aligned
// down by `align`; `length` bytes follow.
struct DataAddressing {
    static constexpr std::uint8_t kNoRegister = 0xFF;
    std::uint8_t base = kNoRegister;
    std::uint8_t offset = kNoRegister;
    bool subtracts = false;
    bool scaled = false;
    std::uint32_t word = 0;       // the ARM word, for its shift
    std::uint32_t pc = 0;         // what the offset register reads as when it is r15
    std::uint32_t fixed = 0;      // immediate offsets, the PC's value as a base, a block's start
    std::uint32_t align = ~0u;
    std::uint32_t length = 0;

    // Known from the code alone: a literal next to it.
    bool known() const { return base == kNoRegister && offset == kNoRegister; }
    // Whether the range depends on the carry flag (an offset shifted by RRX).
    bool needs_carry() const
    {
        return scaled && arm::bits(word, 6, 5) == 3 && arm::bits(word, 11, 7) == 0;
    }

    // `reg(n)` reads r0-r14 as the instruction sees them.
    template <class Read>
    AddressRange range(Read&& reg, bool carry) const
    {
        std::uint32_t low = fixed;
        if (base != kNoRegister)
            low += reg(base);
        if (offset != kNoRegister) {
            std::uint32_t value = offset == arm::kPc ? pc : reg(offset);
            if (scaled)
                value = scaled_register_offset(word, value, carry);
            low = subtracts ? low - value : low + value;
        }
        low &= align;
        return {low, low + length};
    }
};

// Only meaningful for words where data_access() is not None; `address` is
// the instruction's own (where r15 reads as address + 8, in Thumb state
// address + 4).
DataAddressing data_addressing(std::uint32_t word, std::uint32_t address);
DataAddressing thumb_data_addressing(std::uint16_t half, std::uint32_t address);

} // namespace sim
