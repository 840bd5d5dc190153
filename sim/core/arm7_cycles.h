// What one instruction does on the ARM7TDMI's bus, in ARM state and in
// Thumb state: the bus cycles it makes, in order, as the core's timing table
// counts them (ARM7TDMI Technical Reference Manual, chapter "Instruction
// Cycle Timings"), and whether it moves data, tests a condition or sets the
// flags.
//
// Every instruction starts with the fetch that keeps the three-stage
// pipeline full (the instruction two places ahead); then come its data
// transfers, then its internal cycles; one that writes the PC ends with two
// fetches from the new address, which refill the pipeline. So the table's
// counts come out as
//   data processing 1S (+1I with a register-specified shift),
//   LDR 1S+1N+1I, STR 2N, LDM of n nS+1N+1I, STM of n (n-1)S+2N,
//   B and BL 2S+1N, and +1S+1N for a write to the PC,
// and an instruction whose condition fails makes its fetch alone (1S).
// Which cycles are S and which N matters only to memories that keep
// buffers; the CPU tells that from the order of the cycles.
#pragma once

#include <cstdint>

namespace sim {

enum class DataAccess : std::uint8_t { None, Load, Store, Swap };

struct BusCycles {
    std::uint8_t transfers = 0;   // data transfers
    std::uint8_t internal = 0;    // internal cycles
    bool writes_pc = false;       // two fetches at the new address follow
    bool operator==(const BusCycles&) const = default;

    unsigned fetches() const { return writes_pc ? 3 : 1; }
    unsigned total() const { return fetches() + transfers + internal; }
};

struct Instruction {
    BusCycles cycles;             // when it runs
    DataAccess access = DataAccess::None;
    // It runs only when its condition passes (any ARM condition but AL, a
    // Thumb conditional branch); the condition in bits 31-28, as in an ARM
    // word, for arm::condition_passes.
    bool conditional = false;
    std::uint32_t condition = 0;
    bool sets_flags = false;      // may change N, Z, C or V when it runs
    // An exception entry (SWI, undefined instruction): its PC write goes
    // to a vector, not to the next block the code names.
    bool traps = false;
    // May switch between ARM and Thumb state: BX, and the writes to the PC
    // that restore CPSR from SPSR.
    bool may_switch_state = false;
};

// A block is costed before it runs, when the Rs value of a multiply is not
// known yet: the multiplier's early termination (m internal cycles, 1 to 4,
// by the significant bytes of Rs) is counted at its worst, m = 4, so busy
// loops built on multiplies never run faster than the chip.
Instruction decode_arm(std::uint32_t word);
// A Thumb instruction; BL is two of them, the first sets up LR (1S), the
// second branches.
Instruction decode_thumb(std::uint16_t half);

} // namespace sim
