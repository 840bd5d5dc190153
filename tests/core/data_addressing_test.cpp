// The bytes each form of load, store, swap and block transfer touches, from
// its decoded addressing and the registers: what locates a bus access's
// instruction inside its block. Words from the ARM Architecture Reference
// Manual's encodings (as an assembler gives them); the base r1 is odd, so
// that each form's alignment shows.
#include "arm_data_address.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace sim::testing {
namespace {

constexpr std::uint32_t kAt = 0x100;

struct Form {
    std::string name;
    std::uint32_t word;
    bool thumb;
    AddressRange bytes;
    bool known = false;   // from the code alone
    std::uint32_t at = kAt;   // the instruction's own address
};

std::uint32_t registers(unsigned n)
{
    static constexpr std::array<std::uint32_t, 15> kValues = {
        0, 0x1001, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40008000, 0,
    };
    return kValues.at(n);
}

class DataAddressingForms : public ::testing::TestWithParam<Form> {};

TEST_P(DataAddressingForms, TouchTheBytesTheCoreDoes)
{
    const Form& f = GetParam();
    const DataAddressing a = f.thumb ? thumb_data_addressing(std::uint16_t(f.word), f.at) : data_addressing(f.word, f.at);
    const AddressRange got = a.range(registers, /*carry=*/true);
    EXPECT_EQ(got.low, f.bytes.low);
    EXPECT_EQ(got.end, f.bytes.end);
    EXPECT_EQ(a.known(), f.known);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, DataAddressingForms,
    ::testing::Values(
        Form{"ldr_immediate_offset", 0xE5910008, false, {0x1008, 0x100C}},            // ldr r0, [r1, #8]
        Form{"str_negative_offset_writeback", 0xE5210004, false, {0xFFC, 0x1000}},    // str r0, [r1, #-4]!
        Form{"ldr_post_indexed_at_base", 0xE4910004, false, {0x1000, 0x1004}},        // ldr r0, [r1], #4
        Form{"ldrb_scaled_register_unaligned", 0xE7D10102, false, {0x1011, 0x1012}},  // ldrb r0, [r1, r2, lsl #2]
        Form{"ldr_rrx_takes_the_carry", 0xE7910062, false, {0x80001000, 0x80001004}}, // ldr r0, [r1, r2, rrx]
        Form{"ldr_literal_known_from_code", 0xE51F0008, false, {0x100, 0x104}, true}, // ldr r0, [pc, #-8]
        Form{"ldrh_subtracted_register", 0xE11100B2, false, {0xFFC, 0xFFE}},          // ldrh r0, [r1, -r2]
        Form{"ldrsb_split_immediate", 0xE1D102D1, false, {0x1022, 0x1023}},           // ldrsb r0, [r1, #0x21]
        Form{"swp_at_base_unaligned", 0xE1010092, false, {0x1001, 0x1005}},           // swp r0, r2, [r1]
        Form{"stmdb_below_sp", 0xE92D4070, false, {0x40007FF0, 0x40008000}},          // stmdb sp!, {r4-r6, lr}
        Form{"ldmib_above_base", 0xE9910005, false, {0x1004, 0x100C}},                // ldmib r1, {r0, r2}
        Form{"ldmda_ending_at_base", 0xE8110005, false, {0xFFC, 0x1004}},             // ldmda r1, {r0, r2}
        Form{"thumb_push_below_sp", 0xB510, true, {0x40007FF8, 0x40008000}},          // push {r4, lr}
        Form{"thumb_pop_from_sp", 0xBD10, true, {0x40008000, 0x40008008}},            // pop {r4, pc}
        Form{"thumb_strh_immediate", 0x80C8, true, {0x1006, 0x1008}},                 // strh r0, [r1, #6]
        Form{"thumb_ldr_register_offset", 0x5888, true, {0x1004, 0x1008}},            // ldr r0, [r1, r2]
        Form{"thumb_ldr_from_aligned_pc", 0x4801, true, {0x108, 0x10C}, true, 0x102}),   // ldr r0, [pc, #4]
    [](const ::testing::TestParamInfo<Form>& info) { return info.param.name; });

} // namespace
} // namespace sim::testing
