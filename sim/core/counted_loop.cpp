#include "counted_loop.h"

namespace sim {
namespace {

constexpr std::uint32_t kAlways = 0xE;
constexpr std::uint32_t kPc = 15;
constexpr std::uint64_t kWordRange = 1ull << 32;

enum Condition : std::uint32_t { NE = 0x1, CS = 0x2, CC = 0x3, HI = 0x8, LS = 0x9 };
enum Opcode : std::uint32_t { SUB = 0x2, ADD = 0x4, CMP = 0xA };

std::uint32_t condition_of(std::uint32_t word) { return word >> 28; }
std::uint32_t opcode_of(std::uint32_t word) { return (word >> 21) & 0xF; }
bool sets_flags(std::uint32_t word) { return word & (1u << 20); }
unsigned rn_of(std::uint32_t word) { return (word >> 16) & 0xF; }
unsigned rd_of(std::uint32_t word) { return (word >> 12) & 0xF; }

// Data processing with an 8-bit immediate rotated right by twice the
// rotate field.
bool has_immediate(std::uint32_t word) { return (word & 0x0E000000) == 0x02000000; }
std::uint32_t immediate_of(std::uint32_t word)
{
    unsigned rotate = 2 * ((word >> 8) & 0xF);
    std::uint32_t imm = word & 0xFF;
    return rotate ? (imm >> rotate) | (imm << (32 - rotate)) : imm;
}
// Data processing with a register operand shifted by nothing (LSL #0).
bool has_plain_register(std::uint32_t word) { return (word & 0x0E000FF0) == 0; }

std::optional<std::uint32_t> branch_target(std::uint32_t word, std::uint32_t address)
{
    if ((word & 0x0F000000) != 0x0A000000)   // B, not BL
        return std::nullopt;
    std::int32_t offset = std::int32_t(word << 8) >> 6;   // 24 bits, sign-extended, in words
    return address + 8 + std::uint32_t(offset);
}

std::uint32_t nzcv(std::uint32_t result, bool carry, bool overflow)
{
    return (result & 0x80000000u) | (result == 0 ? 1u << 30 : 0) | (carry ? 1u << 29 : 0) |
           (overflow ? 1u << 28 : 0);
}

std::uint32_t flags_of_sub(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t r = a - b;
    return nzcv(r, a >= b, ((a ^ b) & (a ^ r)) >> 31);
}

std::uint32_t flags_of_add(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t r = a + b;
    return nzcv(r, r < a, (~(a ^ b) & (a ^ r)) >> 31);
}

// The first pass j >= 1 after which counter + j * step equals target,
// modulo 2^32, when no pass before it wraps past it.
std::optional<std::uint64_t> passes_to_reach(std::uint32_t counter, const CountedLoop& loop,
                                             std::uint32_t target)
{
    std::uint32_t distance = loop.subtracts ? counter - target : target - counter;
    if (loop.amount == 0 || distance == 0 || distance % loop.amount != 0)
        return std::nullopt;
    return distance / loop.amount;
}

// The same for an unsigned comparison that holds while the counter stays
// below (or above) the bound: the first pass after which it no longer
// does, provided the counter never wraps on the way.
std::optional<std::uint64_t> passes_to_cross(std::uint64_t counter, const CountedLoop& loop,
                                             std::uint64_t bound)
{
    std::uint64_t a = loop.amount;
    bool up = loop.condition == LS || loop.condition == CC;
    // Counting away from the bound, the loop runs until the counter wraps.
    if (a == 0 || a >= kWordRange / 2 || up == loop.subtracts)
        return std::nullopt;
    std::uint64_t n = 0;
    switch (loop.condition) {
    case LS: n = counter + a > bound ? 1 : (bound - counter) / a + 1; break;
    case CC: n = counter + a >= bound ? 1 : (bound - counter + a - 1) / a; break;
    case HI: n = counter <= bound + a ? 1 : (counter - bound + a - 1) / a; break;
    case CS: n = counter < bound + a ? 1 : (counter - bound) / a + 1; break;
    default: return std::nullopt;
    }
    if (up ? counter + n * a >= kWordRange : counter < n * a)
        return std::nullopt;
    return n;
}

} // namespace

std::optional<CountedLoop> recognise_counted_loop(std::uint32_t address,
                                                  std::span<const std::uint32_t> words)
{
    if (words.size() != 2 && words.size() != 3)
        return std::nullopt;
    std::uint32_t update = words[0];
    std::uint32_t branch = words.back();
    std::uint32_t branch_address = address + std::uint32_t(4 * (words.size() - 1));
    if (branch_target(branch, branch_address) != address)
        return std::nullopt;

    CountedLoop loop;
    loop.counter = rd_of(update);
    loop.condition = condition_of(branch);
    loop.compares = words.size() == 3;
    std::uint32_t op = opcode_of(update);
    bool counts = condition_of(update) == kAlways && has_immediate(update) && (op == ADD || op == SUB) &&
                  rn_of(update) == loop.counter && loop.counter != kPc &&
                  sets_flags(update) != loop.compares;
    if (!counts)
        return std::nullopt;
    loop.amount = immediate_of(update);
    loop.subtracts = op == SUB;

    if (!loop.compares)
        return loop.condition == NE ? std::optional(loop) : std::nullopt;

    std::uint32_t compare = words[1];
    bool compares_counter = condition_of(compare) == kAlways && opcode_of(compare) == CMP &&
                            sets_flags(compare) && rn_of(compare) == loop.counter;
    if (!compares_counter)
        return std::nullopt;
    if (has_immediate(compare)) {
        loop.bound = immediate_of(compare);
    } else if (has_plain_register(compare)) {
        loop.bound_is_register = true;
        loop.bound = compare & 0xF;
        // The bound must stay put: not the counter itself, not the PC.
        if (loop.bound == loop.counter || loop.bound == kPc)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    switch (loop.condition) {
    case NE: case LS: case CC: case HI: case CS: return loop;
    default: return std::nullopt;
    }
}

std::optional<std::uint64_t> remaining_passes(const CountedLoop& loop, const RegisterReader& reg)
{
    std::uint32_t counter = reg(loop.counter);
    if (!loop.compares)
        return passes_to_reach(counter, loop, 0);
    std::uint32_t bound = loop.bound_is_register ? reg(loop.bound) : loop.bound;
    if (loop.condition == NE)
        return passes_to_reach(counter, loop, bound);
    return passes_to_cross(counter, loop, bound);
}

LoopState state_after(const CountedLoop& loop, const RegisterReader& reg, std::uint64_t passes)
{
    std::uint32_t start = reg(loop.counter);
    std::uint32_t before_last = start + std::uint32_t(passes - 1) * loop.step();
    std::uint32_t counter = before_last + loop.step();
    if (loop.compares) {
        std::uint32_t bound = loop.bound_is_register ? reg(loop.bound) : loop.bound;
        return {counter, flags_of_sub(counter, bound)};
    }
    return {counter, loop.subtracts ? flags_of_sub(before_last, loop.amount)
                                    : flags_of_add(before_last, loop.amount)};
}

} // namespace sim
