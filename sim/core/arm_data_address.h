// Which bytes a load or store is about to touch, worked out from the register
// values at that moment. The CPU uses this to tell which instruction of a
// translated block made a given bus access, since the emulator reports the
// access but not the instruction behind it.
#pragma once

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

// The bytes the load, store, swap or block transfer at `address` accesses.
// Only meaningful for words where data_access() is not None.
AddressRange data_address_range(std::uint32_t word, std::uint32_t address,
                                const RegisterReader& reg, bool carry);
// The same for a Thumb instruction (where r15 reads as address + 4).
AddressRange thumb_data_address_range(std::uint16_t half, std::uint32_t address,
                                      const RegisterReader& reg);

} // namespace sim
