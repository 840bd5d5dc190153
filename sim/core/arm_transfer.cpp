#include "arm_transfer.h"

#include "arm_data_address.h"
#include "arm_fields.h"

#include <array>
#include <bit>

namespace sim {
namespace {

using namespace arm;

// Register writes wait until every transfer is made; they are made in the
// order given, so a loaded value comes after the base's writeback and wins.
class PendingWrites {
public:
    explicit PendingWrites(TransferRegisters& regs) : regs_(regs) {}

    void set(unsigned n, std::uint32_t value, bool user = false) { writes_[count_++] = {n, value, user}; }
    // CPSR from SPSR, after the other registers and before the PC.
    void restore_cpsr() { restore_ = true; }

    void commit()
    {
        for (unsigned i = 0; i < count_; ++i) {
            const Write& w = writes_[i];
            if (w.n == kPc)
                continue;
            w.user ? regs_.set_user(w.n, w.value) : regs_.set(w.n, w.value);
        }
        if (restore_)
            regs_.restore_cpsr();
        for (unsigned i = 0; i < count_; ++i) {
            if (writes_[i].n == kPc)
                regs_.set(kPc, writes_[i].value);
        }
    }

private:
    struct Write {
        unsigned n;
        std::uint32_t value;
        bool user;
    };
    TransferRegisters& regs_;
    std::array<Write, 18> writes_{};   // sixteen registers, a base, room to spare
    unsigned count_ = 0;
    bool restore_ = false;
};

std::uint32_t sign_extend(std::uint32_t value, unsigned bits_wide)
{
    const unsigned shift = 32 - bits_wide;
    return std::uint32_t(std::int32_t(value << shift) >> shift);
}

std::optional<std::uint32_t> load_word(TransferBus& bus, std::uint32_t address)
{
    const auto word = bus.load(address & ~3u, 4);
    if (!word)
        return std::nullopt;
    return std::rotr(*word, int(8 * (address & 3)));
}

bool store_word(TransferBus& bus, std::uint32_t address, std::uint32_t value)
{
    return bus.store(address & ~3u, 4, value);
}

enum class Width { Byte, SignedByte, Half, SignedHalf, Word };

std::optional<std::uint32_t> load(TransferBus& bus, std::uint32_t address, Width width)
{
    switch (width) {
    case Width::Word:
        return load_word(bus, address);
    case Width::Byte:
        return bus.load(address, 1);
    case Width::SignedByte:
        if (auto b = bus.load(address, 1))
            return sign_extend(*b, 8);
        return std::nullopt;
    case Width::Half:
        if (auto h = bus.load(address & ~1u, 2))
            return std::rotr(*h, int(8 * (address & 1)));
        return std::nullopt;
    case Width::SignedHalf:
        if (address & 1)
            return load(bus, address, Width::SignedByte);
        if (auto h = bus.load(address, 2))
            return sign_extend(*h, 16);
        return std::nullopt;
    }
    return std::nullopt;
}

bool store(TransferBus& bus, std::uint32_t address, Width width, std::uint32_t value)
{
    switch (width) {
    case Width::Word:
        return store_word(bus, address, value);
    case Width::Half:
        return bus.store(address & ~1u, 2, value & 0xFFFF);
    default:
        return bus.store(address, 1, value & 0xFF);
    }
}

// LDR, STR and their byte and halfword forms: the address from the base and
// the offset, and the base written back (already folded into `writeback`).
struct Single {
    bool loads;
    Width width;
    unsigned rd;
    std::uint32_t address;
    std::optional<std::pair<unsigned, std::uint32_t>> writeback;
};

bool execute_single(const Single& s, std::uint32_t pc_stored, TransferRegisters& regs, TransferBus& bus)
{
    PendingWrites pending(regs);
    if (s.writeback)
        pending.set(s.writeback->first, s.writeback->second);
    if (s.loads) {
        const auto value = load(bus, s.address, s.width);
        if (!value)
            return false;
        pending.set(s.rd, *value);
    } else if (!store(bus, s.address, s.width, s.rd == kPc ? pc_stored : regs.get(s.rd))) {
        return false;
    }
    pending.commit();
    return true;
}

// LDM, STM, PUSH, POP: `base` as the base register holds it.
struct Block {
    bool loads;
    unsigned rn;
    std::uint32_t base;
    std::uint32_t list;
    bool up, pre, writeback;
    bool s_bit;
};

bool execute_block(const Block& b, std::uint32_t pc_stored, TransferRegisters& regs, TransferBus& bus)
{
    // An empty list transfers the PC and moves the base by 0x40, as all
    // sixteen would (the ARM7TDMI's own behaviour; unpredictable in ARMv4).
    const std::uint32_t list = b.list ? b.list : 1u << kPc;
    const std::uint32_t span = b.list ? 4u * unsigned(std::popcount(b.list)) : 0x40;
    const std::uint32_t low = (b.up ? b.base + (b.pre ? 4 : 0) : b.base - span + (b.pre ? 0 : 4)) & ~3u;
    const std::uint32_t written_back = b.up ? b.base + span : b.base - span;
    const bool pc_listed = list & (1u << kPc);
    // With S: the User bank, unless an LDM loads the PC (then CPSR = SPSR).
    const bool user_bank = b.s_bit && !(b.loads && pc_listed);

    PendingWrites pending(regs);
    if (b.writeback)
        pending.set(b.rn, written_back);
    std::uint32_t address = low;
    for (unsigned r = 0; r < 16; ++r) {
        if (!(list & (1u << r)))
            continue;
        if (b.loads) {
            const auto value = bus.load(address, 4);
            if (!value)
                return false;
            pending.set(r, *value, user_bank);
        } else {
            std::uint32_t value;
            if (r == kPc)
                value = pc_stored;
            else if (r == b.rn && b.writeback && (list & ((1u << r) - 1)))
                value = written_back;   // a register before the base was stored first
            else
                value = user_bank ? regs.get_user(r) : regs.get(r);
            if (!bus.store(address, 4, value))
                return false;
        }
        address += 4;
    }
    if (b.s_bit && b.loads && pc_listed)
        pending.restore_cpsr();
    pending.commit();
    return true;
}

Single decode_arm_single(std::uint32_t word, std::uint32_t pc, TransferRegisters& regs)
{
    const unsigned n = rn(word);
    const std::uint32_t base = n == kPc ? pc : regs.get(n);
    std::uint32_t offset;
    Width width;
    if (instruction_class(word) == 0b000) {   // halfword and signed
        offset = bit(word, 22) ? (bits(word, 11, 8) << 4) | bits(word, 3, 0) : regs.get(rm(word));
        static constexpr Width kWidths[4] = {Width::Half, Width::Half, Width::SignedByte, Width::SignedHalf};
        width = kWidths[bits(word, 6, 5)];
    } else {
        const bool carry = regs.cpsr() & psr::kCarry;
        offset = bit(word, 25) ? scaled_register_offset(word, regs.get(rm(word)), carry) : bits(word, 11, 0);
        width = moves_byte(word) ? Width::Byte : Width::Word;
    }
    const std::uint32_t moved = adds_offset(word) ? base + offset : base - offset;
    Single s{loads(word), width, rd(word), pre_indexed(word) ? moved : base, std::nullopt};
    const bool writes_back = !pre_indexed(word) || bit(word, 21);
    if (writes_back && n != kPc)
        s.writeback = std::pair(n, moved);
    return s;
}

bool execute_arm(std::uint32_t word, std::uint32_t address, TransferRegisters& regs, TransferBus& bus)
{
    const std::uint32_t pc = address + 8;
    const std::uint32_t pc_stored = address + 12;
    if ((word & 0x0FB00FF0) == 0x01000090) {   // SWP, SWPB: a read, then a write
        const std::uint32_t at = regs.get(rn(word));
        const Width width = moves_byte(word) ? Width::Byte : Width::Word;
        const std::uint32_t source = regs.get(rm(word));
        const auto old = load(bus, at, width);
        if (!old || !store(bus, at, width, source))
            return false;
        regs.set(rd(word), *old);
        return true;
    }
    if (instruction_class(word) == 0b100) {
        const unsigned n = rn(word);
        Block b{loads(word), n, regs.get(n), register_list(word), adds_offset(word), pre_indexed(word),
                bit(word, 21), bit(word, 22)};
        return execute_block(b, pc_stored, regs, bus);
    }
    return execute_single(decode_arm_single(word, pc, regs), pc_stored, regs, bus);
}

bool execute_thumb(std::uint32_t h, std::uint32_t address, TransferRegisters& regs, TransferBus& bus)
{
    const unsigned rd3 = bits(h, 2, 0);
    const std::uint32_t rb = regs.get(bits(h, 5, 3));
    const std::uint32_t imm5 = bits(h, 10, 6);
    switch (bits(h, 15, 12)) {
    case 0b0100: {   // LDR Rd, [PC, #imm8 * 4], from the word-aligned PC
        const std::uint32_t at = ((address + 4) & ~3u) + bits(h, 7, 0) * 4;
        return execute_single({true, Width::Word, bits(h, 10, 8), at, std::nullopt}, 0, regs, bus);
    }
    case 0b0101: {   // register offset; bits 11-9 pick the form
        static constexpr Width kWidths[8] = {Width::Word, Width::Half, Width::Byte, Width::SignedByte,
                                             Width::Word, Width::Half, Width::Byte, Width::SignedHalf};
        const unsigned op = bits(h, 11, 9);
        const std::uint32_t at = rb + regs.get(bits(h, 8, 6));
        return execute_single({op >= 0b011, kWidths[op], rd3, at, std::nullopt}, 0, regs, bus);
    }
    case 0b0110:
        return execute_single({bit(h, 11), Width::Word, rd3, rb + imm5 * 4, std::nullopt}, 0, regs, bus);
    case 0b0111:
        return execute_single({bit(h, 11), Width::Byte, rd3, rb + imm5, std::nullopt}, 0, regs, bus);
    case 0b1000:
        return execute_single({bit(h, 11), Width::Half, rd3, rb + imm5 * 2, std::nullopt}, 0, regs, bus);
    case 0b1001:
        return execute_single({bit(h, 11), Width::Word, bits(h, 10, 8), regs.get(13) + bits(h, 7, 0) * 4,
                               std::nullopt},
                              0, regs, bus);
    case 0b1011: {   // PUSH {list, LR} is STMDB SP!, POP {list, PC} is LDMIA SP!
        const bool pops = bit(h, 11);
        const std::uint32_t extra = bit(h, 8) ? 1u << (pops ? kPc : 14) : 0;
        Block b{pops, 13, regs.get(13), bits(h, 7, 0) | extra, pops, !pops, true, false};
        return execute_block(b, 0, regs, bus);
    }
    default: {   // LDMIA, STMIA Rb!
        const unsigned n = bits(h, 10, 8);
        Block b{bit(h, 11), n, regs.get(n), bits(h, 7, 0), true, false, true, false};
        return execute_block(b, 0, regs, bus);
    }
    }
}

} // namespace

bool is_transfer(std::uint32_t word, bool thumb)
{
    if (thumb) {
        const std::uint32_t h = word & 0xFFFF;
        switch (bits(h, 15, 12)) {
        case 0b0100: return bit(h, 11);                 // LDR from the PC
        case 0b0101: case 0b0110: case 0b0111: case 0b1000: case 0b1001: case 0b1100:
            return true;
        case 0b1011: return bits(h, 10, 9) == 0b10;     // PUSH, POP
        default: return false;
        }
    }
    switch (instruction_class(word)) {
    case 0b000:
        // LDRH, STRH, LDRSB, LDRSH (bits 6-5; stores only of halfwords, the
        // others are ARMv5's doubleword forms), and SWP.
        if (!bit(word, 7) || !bit(word, 4))
            return false;
        if (bits(word, 6, 5) == 0)
            return (word & 0x0FB00FF0) == 0x01000090;
        return loads(word) || bits(word, 6, 5) == 0b01;
    case 0b010: case 0b100:
        return true;
    case 0b011:
        return !bit(word, 4);
    default:
        return false;
    }
}

bool execute_transfer(std::uint32_t word, bool thumb, std::uint32_t address, TransferRegisters& regs,
                      TransferBus& bus)
{
    return thumb ? execute_thumb(word & 0xFFFF, address, regs, bus) : execute_arm(word, address, regs, bus);
}

} // namespace sim
