// The CPU's own execution of register-only instructions, used to run
// through delay nests, against the emulator's: every data-processing
// opcode, each shifter form with its carry out, conditions, the PC as an
// operand and the branches, from every combination of the flags.
#include "arm_psr.h"
#include "core/core_fixture.h"
#include "register_only.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace sim {
namespace {

using testing::kBranchToSelf;
using testing::kCode;

enum : std::uint32_t { kAl = 0xE, kNe = 0x1, kCs = 0x2 };

// Data processing: condition, opcode, S, Rn, Rd and the operand's 12 bits,
// with bit 25 for an immediate.
constexpr std::uint32_t dp(std::uint32_t cond, std::uint32_t op, bool s, unsigned rn, unsigned rd,
                           std::uint32_t operand, bool immediate)
{
    return cond << 28 | std::uint32_t(immediate) << 25 | op << 21 | std::uint32_t(s) << 20 | rn << 16 | rd << 12 | operand;
}
constexpr std::uint32_t imm(std::uint32_t rotate, std::uint32_t byte) { return rotate << 8 | byte; }
// Rm shifted by an immediate: type 0 LSL, 1 LSR, 2 ASR, 3 ROR.
constexpr std::uint32_t shifted(unsigned rm, std::uint32_t type, std::uint32_t amount) { return amount << 7 | type << 5 | rm; }

struct Case {
    const char* name;
    std::uint32_t word;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const Case kCases[] = {
    {"ands_immediate_rotated", dp(kAl, 0x0, true, 1, 0, imm(4, 0xF0), true)},
    {"eors_register", dp(kAl, 0x1, true, 1, 0, shifted(2, 0, 0), false)},
    {"subs_immediate", dp(kAl, 0x2, true, 1, 0, imm(0, 1), true)},
    {"rsbs_register_lsl_3", dp(kAl, 0x3, true, 1, 0, shifted(2, 0, 3), false)},
    {"adds_register_lsr_32", dp(kAl, 0x4, true, 1, 0, shifted(2, 1, 0), false)},
    {"adcs_register_asr_5", dp(kAl, 0x5, true, 1, 0, shifted(2, 2, 5), false)},
    {"sbcs_register_asr_32", dp(kAl, 0x6, true, 1, 0, shifted(2, 2, 0), false)},
    {"rscs_immediate", dp(kAl, 0x7, true, 1, 0, imm(1, 0x3F), true)},
    {"tst_immediate_rotated", dp(kAl, 0x8, true, 1, 0, imm(1, 0x01), true)},
    {"teq_register_ror_7", dp(kAl, 0x9, true, 1, 0, shifted(2, 3, 7), false)},
    {"cmp_register", dp(kAl, 0xA, true, 1, 0, shifted(2, 0, 0), false)},
    {"cmn_immediate", dp(kAl, 0xB, true, 1, 0, imm(0, 0xFF), true)},
    {"orrs_register_rrx", dp(kAl, 0xC, true, 1, 0, shifted(2, 3, 0), false)},
    {"movs_register_lsl_31", dp(kAl, 0xD, true, 0, 0, shifted(2, 0, 31), false)},
    {"bics_register_lsr_1", dp(kAl, 0xE, true, 1, 0, shifted(2, 1, 1), false)},
    {"mvns_immediate", dp(kAl, 0xF, true, 0, 0, imm(0, 0), true)},
    {"add_without_flags", dp(kAl, 0x4, false, 1, 3, shifted(2, 0, 0), false)},
    {"subne", dp(kNe, 0x2, false, 1, 0, imm(0, 7), true)},
    {"movcs", dp(kCs, 0xD, false, 0, 0, imm(0, 9), true)},
    {"add_from_the_pc", dp(kAl, 0x4, false, 15, 0, imm(0, 4), true)},
    {"b_forward", 0xEA000003},
    {"bne_back", 0x1AFFFFF0},
    {"bl", 0xEB000010},
    {"bx_arm_register", 0xE12FFF13},
};

// Operands that carry, overflow and come out zero or negative.
constexpr std::uint32_t kR1[] = {0x00000001, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
constexpr std::uint32_t kR2[] = {0x00000001, 0x80000001, 0xFFFFFFFF, 0x00000000};

class RegisterOnly : public testing::CoreTest, public ::testing::WithParamInterface<Case> {};

TEST_P(RegisterOnly, DoesWhatTheEmulatorDoes)
{
    const std::uint32_t word = GetParam().word;
    ASSERT_TRUE(register_only(word));
    program({word, kBranchToSelf});
    for (std::uint32_t flags = 0; flags < 16; ++flags) {
        for (std::size_t v = 0; v < std::size(kR1); ++v) {
            RegisterFile mine{};
            mine[1] = kR1[v];
            mine[2] = kR2[v];
            mine[3] = 0x400 | (kR1[v] & 0xFC);   // an ARM address for BX
            mine[kCpsrSlot] = (cpu.cpsr() & ~psr::kFlags) | flags << 28;
            for (unsigned n = 0; n < 15; ++n)
                cpu.set_reg(n, mine[n]);
            cpu.set_cpsr(mine[kCpsrSlot]);
            cpu.set_pc(kCode);
            ASSERT_EQ(cpu.step().reason, StopReason::Stepped);

            std::optional<RegisterStep> step = execute_register_only(word, kCode, mine);
            ASSERT_TRUE(step);
            const std::string when = "flags " + std::to_string(flags) + ", operands " + std::to_string(v);
            for (unsigned n = 0; n < 15; ++n)
                EXPECT_EQ(mine[n], cpu.reg(n)) << "r" << n << " with " << when;
            EXPECT_EQ(mine[kCpsrSlot] & psr::kFlags, cpu.cpsr() & psr::kFlags) << when;
            EXPECT_EQ(step->next_pc, cpu.pc()) << when;
            EXPECT_EQ(step->jumped, cpu.pc() != kCode + 4) << when;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Instructions, RegisterOnly, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RegisterOnlyInstructions, LeaveOutWhatTouchesMoreThanRegisters)
{
    EXPECT_FALSE(register_only(0xE5901000));   // ldr r1, [r0]
    EXPECT_FALSE(register_only(0xE5831000));   // str r1, [r3]
    EXPECT_FALSE(register_only(0xE1A0F00E));   // mov pc, lr
    EXPECT_FALSE(register_only(0xE0010392));   // mul r1, r2, r3
    EXPECT_FALSE(register_only(0xE1A01312));   // mov r1, r2, lsl r3
    EXPECT_FALSE(register_only(0xE10F0000));   // mrs r0, cpsr
    EXPECT_FALSE(register_only(0xE321F0D3));   // msr cpsr_c, #0xD3
    EXPECT_FALSE(register_only(0xEF000000));   // swi 0
    RegisterFile regs{};
    regs[3] = 0x201;
    EXPECT_FALSE(execute_register_only(0xE12FFF13, kCode, regs)) << "bx r3 to Thumb code";
}

} // namespace
} // namespace sim
