#include "arm_data_address.h"

#include <algorithm>
#include <bit>

namespace sim {
namespace {

using namespace arm;

constexpr std::uint32_t aligned(std::uint32_t width) { return ~(width - 1); }

// A single transfer of `width` bytes from Rn: with the offset before the
// access when pre-indexed, after it (not in the address) when not. Words
// and halfwords go out aligned; the core rotates misaligned data.
DataAddressing indexed(std::uint32_t word, std::uint32_t address, std::uint32_t width)
{
    DataAddressing a;
    a.word = word;
    a.pc = address + 8;
    if (rn(word) == kPc)
        a.fixed = address + 8;
    else
        a.base = std::uint8_t(rn(word));
    a.subtracts = !adds_offset(word);
    a.align = aligned(width);
    a.length = width;
    return a;
}

void add_immediate(DataAddressing& a, std::uint32_t word, std::uint32_t offset)
{
    if (pre_indexed(word))
        a.fixed += adds_offset(word) ? offset : 0u - offset;
}

void add_register(DataAddressing& a, std::uint32_t word, bool scaled)
{
    if (!pre_indexed(word))
        return;
    a.offset = std::uint8_t(rm(word));
    a.scaled = scaled;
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

DataAddressing data_addressing(std::uint32_t word, std::uint32_t address)
{
    switch (instruction_class(word)) {
    case 0b000: {
        if (bits(word, 6, 5) == 0) {   // SWP and SWPB: at Rn, unaligned
            DataAddressing a = indexed(word, address, moves_byte(word) ? 1 : 4);
            a.align = ~0u;
            return a;
        }
        const std::uint32_t width = bits(word, 6, 5) == 0b10 ? 1 : 2;   // LDRSB : LDRH, STRH, LDRSH
        DataAddressing a = indexed(word, address, width);
        // Bit 22 of the halfword transfers: the offset is an immediate.
        if (bit(word, 22))
            add_immediate(a, word, (bits(word, 11, 8) << 4) | bits(word, 3, 0));
        else
            add_register(a, word, false);
        return a;
    }
    case 0b010: {
        DataAddressing a = indexed(word, address, moves_byte(word) ? 1 : 4);
        add_immediate(a, word, bits(word, 11, 0));
        return a;
    }
    case 0b011: {
        DataAddressing a = indexed(word, address, moves_byte(word) ? 1 : 4);
        add_register(a, word, true);
        return a;
    }
    default: {   // LDM and STM: the registers' words from the lowest up
        const std::uint32_t bytes = 4 * std::max(1, std::popcount(register_list(word)));
        DataAddressing a = indexed(word, address, 4);
        const bool pre = pre_indexed(word);
        a.fixed += adds_offset(word) ? (pre ? 4 : 0) : 0u - bytes + (pre ? 0 : 4);
        a.subtracts = false;
        a.length = bytes;
        return a;
    }
    }
}

DataAddressing thumb_data_addressing(std::uint16_t half, std::uint32_t address)
{
    const std::uint32_t h = half;
    const auto at = [](unsigned base, std::uint32_t offset, std::uint32_t width) {
        DataAddressing a;
        a.base = std::uint8_t(base);
        a.fixed = offset;
        a.align = aligned(width);
        a.length = width;
        return a;
    };
    const unsigned rb = bits(h, 5, 3);
    const std::uint32_t imm5 = bits(h, 10, 6);
    switch (bits(h, 15, 12)) {
    case 0b0100: {   // LDR Rd, [PC, #imm8 * 4], from the word-aligned PC
        DataAddressing a = at(0, ((address + 4) & ~3u) + bits(h, 7, 0) * 4, 4);
        a.base = DataAddressing::kNoRegister;
        return a;
    }
    case 0b0101: {   // register offset; bits 11-9 pick the width
        static constexpr std::uint32_t kWidth[8] = {4, 2, 1, 1, 4, 2, 1, 2};
        DataAddressing a = at(rb, 0, kWidth[bits(h, 11, 9)]);
        a.offset = std::uint8_t(bits(h, 8, 6));
        return a;
    }
    case 0b0110:
        return at(rb, imm5 * 4, 4);
    case 0b0111:
        return at(rb, imm5, 1);
    case 0b1000:
        return at(rb, imm5 * 2, 2);
    case 0b1001:
        return at(13, bits(h, 7, 0) * 4, 4);
    case 0b1011: {   // PUSH below SP, POP from SP
        const std::uint32_t bytes = 4 * std::max(1, std::popcount(bits(h, 8, 0)));
        DataAddressing a = at(13, bit(h, 11) ? 0 : 0u - bytes, 1);
        a.length = bytes;
        return a;
    }
    default: {   // LDMIA, STMIA from Rb
        DataAddressing a = at(bits(h, 10, 8), 0, 4);
        a.length = 4 * std::max(1, std::popcount(bits(h, 7, 0)));
        return a;
    }
    }
}

} // namespace sim
