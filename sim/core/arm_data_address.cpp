#include "arm_data_address.h"

#include <algorithm>
#include <bit>

namespace sim {
namespace {

std::uint32_t field(std::uint32_t word, unsigned high, unsigned low)
{
    return (word >> low) & ((1u << (high - low + 1)) - 1);
}

bool bit(std::uint32_t word, unsigned n)
{
    return (word >> n) & 1;
}

// The scaled register offset of LDR/STR: Rm shifted by an immediate amount.
std::uint32_t shifted_offset(std::uint32_t word, std::uint32_t rm, bool carry)
{
    unsigned amount = field(word, 11, 7);
    switch (field(word, 6, 5)) {
    case 0:
        return rm << amount;
    case 1:
        return amount == 0 ? 0 : rm >> amount;
    case 2:
        return amount == 0 ? std::uint32_t(std::int32_t(rm) >> 31)
                           : std::uint32_t(std::int32_t(rm) >> amount);
    default:
        return amount == 0 ? (std::uint32_t(carry) << 31) | (rm >> 1)
                           : std::rotr(rm, int(amount));
    }
}

AddressRange indexed(std::uint32_t word, std::uint32_t base, std::uint32_t offset,
                     std::uint32_t width)
{
    bool pre = bit(word, 24);
    bool up = bit(word, 23);
    std::uint32_t address = pre ? (up ? base + offset : base - offset) : base;
    // Words and halfwords go out aligned; the core rotates misaligned data.
    address &= ~(width - 1);
    return {address, address + width};
}

} // namespace

AddressRange data_address_range(std::uint32_t word, std::uint32_t address,
                                const RegisterReader& reg, bool carry)
{
    auto read = [&](unsigned r) { return r == 15 ? address + 8 : reg(r); };
    std::uint32_t base = read(field(word, 19, 16));

    switch (field(word, 27, 25)) {
    case 0b000: {
        if (field(word, 6, 5) == 0)   // SWP and SWPB
            return {base, base + (bit(word, 22) ? 1u : 4u)};
        std::uint32_t offset = bit(word, 22) ? (field(word, 11, 8) << 4) | field(word, 3, 0)
                                             : read(field(word, 3, 0));
        std::uint32_t width = field(word, 6, 5) == 0b10 ? 1 : 2;   // LDRSB : LDRH, STRH, LDRSH
        return indexed(word, base, offset, width);
    }
    case 0b010:
        return indexed(word, base, field(word, 11, 0), bit(word, 22) ? 1 : 4);
    case 0b011:
        return indexed(word, base, shifted_offset(word, read(field(word, 3, 0)), carry),
                       bit(word, 22) ? 1 : 4);
    default: {
        std::uint32_t bytes = 4 * std::max(1, std::popcount(word & 0xFFFF));
        bool pre = bit(word, 24);
        bool up = bit(word, 23);
        std::uint32_t low = up ? base + (pre ? 4 : 0) : base - bytes + (pre ? 0 : 4);
        low &= ~3u;
        return {low, low + bytes};
    }
    }
}

bool condition_passes(std::uint32_t word, std::uint32_t cpsr)
{
    bool n = bit(cpsr, 31), z = bit(cpsr, 30), c = bit(cpsr, 29), v = bit(cpsr, 28);
    bool result;
    switch (field(word, 31, 29)) {
    case 0: result = z; break;
    case 1: result = c; break;
    case 2: result = n; break;
    case 3: result = v; break;
    case 4: result = c && !z; break;
    case 5: result = n == v; break;
    case 6: result = !z && n == v; break;
    default: return true;   // AL (and the unused NV, which has no condition test here)
    }
    return bit(word, 28) ? !result : result;
}

} // namespace sim
