#include "arm_data_address.h"

#include "arm_fields.h"

#include <algorithm>
#include <bit>

namespace sim {
namespace {

using namespace arm;

AddressRange indexed(std::uint32_t word, std::uint32_t base, std::uint32_t offset,
                     std::uint32_t width)
{
    bool pre = pre_indexed(word);
    bool up = adds_offset(word);
    std::uint32_t address = pre ? (up ? base + offset : base - offset) : base;
    // Words and halfwords go out aligned; the core rotates misaligned data.
    address &= ~(width - 1);
    return {address, address + width};
}

} // namespace

std::uint32_t scaled_register_offset(std::uint32_t word, std::uint32_t rm, bool carry)
{
    unsigned amount = bits(word, 11, 7);
    switch (bits(word, 6, 5)) {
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

AddressRange data_address_range(std::uint32_t word, std::uint32_t address,
                                const RegisterReader& reg, bool carry)
{
    auto read = [&](unsigned r) { return r == kPc ? address + 8 : reg(r); };
    std::uint32_t base = read(rn(word));

    switch (instruction_class(word)) {
    case 0b000: {
        if (bits(word, 6, 5) == 0)   // SWP and SWPB
            return {base, base + (moves_byte(word) ? 1u : 4u)};
        // Bit 22 of the halfword transfers: the offset is an immediate.
        std::uint32_t offset = bit(word, 22) ? (bits(word, 11, 8) << 4) | bits(word, 3, 0)
                                             : read(rm(word));
        std::uint32_t width = bits(word, 6, 5) == 0b10 ? 1 : 2;   // LDRSB : LDRH, STRH, LDRSH
        return indexed(word, base, offset, width);
    }
    case 0b010:
        return indexed(word, base, bits(word, 11, 0), moves_byte(word) ? 1 : 4);
    case 0b011:
        return indexed(word, base, scaled_register_offset(word, read(rm(word)), carry),
                       moves_byte(word) ? 1 : 4);
    default: {
        std::uint32_t bytes = 4 * std::max(1, std::popcount(register_list(word)));
        bool pre = pre_indexed(word);
        bool up = adds_offset(word);
        std::uint32_t low = up ? base + (pre ? 4 : 0) : base - bytes + (pre ? 0 : 4);
        low &= ~3u;
        return {low, low + bytes};
    }
    }
}

AddressRange thumb_data_address_range(std::uint16_t half, std::uint32_t address,
                                      const RegisterReader& reg)
{
    const std::uint32_t h = half;
    const auto at = [](std::uint32_t low, std::uint32_t width) {
        low &= ~(width - 1);
        return AddressRange{low, low + width};
    };
    const std::uint32_t rb = reg(bits(h, 5, 3));
    const std::uint32_t imm5 = bits(h, 10, 6);
    switch (bits(h, 15, 12)) {
    case 0b0100:   // LDR Rd, [PC, #imm8 * 4], from the word-aligned PC
        return at(((address + 4) & ~3u) + bits(h, 7, 0) * 4, 4);
    case 0b0101: {   // register offset; bits 11-9 pick the width
        static constexpr std::uint32_t kWidth[8] = {4, 2, 1, 1, 4, 2, 1, 2};
        return at(rb + reg(bits(h, 8, 6)), kWidth[bits(h, 11, 9)]);
    }
    case 0b0110:
        return at(rb + imm5 * 4, 4);
    case 0b0111:
        return at(rb + imm5, 1);
    case 0b1000:
        return at(rb + imm5 * 2, 2);
    case 0b1001:
        return at(reg(13) + bits(h, 7, 0) * 4, 4);
    case 0b1011: {   // PUSH below SP, POP from SP
        const std::uint32_t bytes = 4 * std::max(1, std::popcount(bits(h, 8, 0)));
        const std::uint32_t sp = reg(13);
        return bit(h, 11) ? AddressRange{sp, sp + bytes} : AddressRange{sp - bytes, sp};
    }
    default: {   // LDMIA, STMIA from Rb
        const std::uint32_t base = reg(bits(h, 10, 8)) & ~3u;
        return {base, base + 4 * std::max(1, std::popcount(bits(h, 7, 0)))};
    }
    }
}

} // namespace sim
