// The ARM7TDMI cycle table, instruction class by instruction class, and the
// bus transfers each class makes.
#include "arm7_cycles.h"

#include <gtest/gtest.h>

#include <ostream>

namespace sim {
namespace {

struct CycleCase {
    const char* assembly;
    std::uint32_t word;
    CycleCount cycles;
    unsigned transfers;
};

std::ostream& operator<<(std::ostream& os, const CycleCase& c)
{
    return os << c.assembly;
}

class ExecutedCycles : public testing::TestWithParam<CycleCase> {};

TEST_P(ExecutedCycles, FollowTheCoreTimingTable)
{
    const CycleCase& c = GetParam();
    CycleCount got = executed_cycles(c.word);
    EXPECT_EQ(got.s, c.cycles.s) << c.assembly;
    EXPECT_EQ(got.n, c.cycles.n) << c.assembly;
    EXPECT_EQ(got.i, c.cycles.i) << c.assembly;
    EXPECT_EQ(data_transfers(c.word), c.transfers) << c.assembly;
}

INSTANTIATE_TEST_SUITE_P(Arm7tdmi, ExecutedCycles, testing::Values(
    CycleCase{"add r0, r1, r2", 0xE0810002, {1, 0, 0}, 0},
    CycleCase{"add r0, r1, r2, lsl r3", 0xE0810312, {1, 0, 1}, 0},
    CycleCase{"mov pc, lr", 0xE1A0F00E, {2, 1, 0}, 0},
    CycleCase{"add pc, pc, r0, lsl r1", 0xE08FF110, {2, 1, 1}, 0},
    CycleCase{"cmp r0, #1 (Rd field 0, no PC write)", 0xE3500001, {1, 0, 0}, 0},
    CycleCase{"movs pc, lr", 0xE1B0F00E, {2, 1, 0}, 0},
    CycleCase{"ldr r0, [r1, #4]", 0xE5910004, {1, 1, 1}, 1},
    CycleCase{"ldr pc, [sp], #4", 0xE49DF004, {2, 2, 1}, 1},
    CycleCase{"str r0, [r1, r2, lsl #2]", 0xE7810102, {0, 2, 0}, 1},
    CycleCase{"strb r0, [r1]", 0xE5C10000, {0, 2, 0}, 1},
    CycleCase{"ldrh r0, [r1, #2]", 0xE1D100B2, {1, 1, 1}, 1},
    CycleCase{"strh r0, [r1]", 0xE1C100B0, {0, 2, 0}, 1},
    CycleCase{"b .", 0xEAFFFFFE, {2, 1, 0}, 0},
    CycleCase{"bl .", 0xEBFFFFFE, {2, 1, 0}, 0},
    CycleCase{"bx lr", 0xE12FFF1E, {2, 1, 0}, 0},
    CycleCase{"ldmia r0, {r1-r4}", 0xE890001E, {4, 1, 1}, 4},
    CycleCase{"ldmfd sp!, {r4, pc}", 0xE8BD8010, {3, 2, 1}, 2},
    CycleCase{"stmfd sp!, {r4-r6, lr}", 0xE92D4070, {3, 2, 0}, 4},
    CycleCase{"stmia r0, {r1}", 0xE8800002, {0, 2, 0}, 1},
    CycleCase{"mul r0, r1, r2 (Rs unknown: m = 4)", 0xE0000291, {1, 0, 4}, 0},
    CycleCase{"mla r0, r1, r2, r3 (Rs unknown)", 0xE0203291, {1, 0, 5}, 0},
    CycleCase{"umull r0, r1, r2, r3 (Rs unknown)", 0xE0810392, {1, 0, 5}, 0},
    CycleCase{"smlal r0, r1, r2, r3 (Rs unknown)", 0xE0E10392, {1, 0, 6}, 0},
    CycleCase{"swp r0, r1, [r2]", 0xE1020091, {1, 2, 1}, 2},
    CycleCase{"swi 0", 0xEF000000, {2, 1, 0}, 0},
    CycleCase{"mrs r0, cpsr", 0xE10F0000, {1, 0, 0}, 0},
    CycleCase{"msr cpsr_c, r0", 0xE121F000, {1, 0, 0}, 0},
    CycleCase{"msr cpsr_c, #0xd3", 0xE321F0D3, {1, 0, 0}, 0},
    CycleCase{"mcr p15 (no coprocessor: undefined)", 0xEE010F10, {2, 1, 0}, 0},
    CycleCase{"undefined instruction space", 0xE7F000F0, {2, 1, 0}, 0}));

TEST(ConditionalInstructions, AreToldApartFromThoseThatAlwaysRun)
{
    EXPECT_TRUE(is_conditional(0x01A00001));    // moveq r0, r1
    EXPECT_TRUE(is_conditional(0x1AFFFFFE));    // bne .
    EXPECT_FALSE(is_conditional(0xE0810002));   // add r0, r1, r2
    EXPECT_TRUE(writes_pc(0x1AFFFFFE));
    EXPECT_TRUE(writes_pc(0xE8BD8010));         // ldmfd sp!, {r4, pc}
    EXPECT_FALSE(writes_pc(0xE15F0000));        // cmp pc, r0 only sets flags
    EXPECT_EQ(kConditionFailedCycles, (CycleCount{1, 0, 0}));
}

TEST(FlashWaitStates, LengthenBusCyclesButNotInternalOnes)
{
    CycleTiming timing = CycleTiming::with_wait_states(2);
    EXPECT_EQ(timing.clocks(executed_cycles(0xE5910004)), 3u + 3u + 1u);   // ldr: 1S+1N+1I
    EXPECT_EQ(CycleTiming{}.clocks(executed_cycles(0xE5910004)), 3u);
}

} // namespace
} // namespace sim
