// What one ARM-mode instruction costs on the ARM7TDMI core, counted in
// sequential (S), non-sequential (N) and internal (I) cycles as in the
// core's timing table, and whether it moves data to or from memory.
#pragma once

#include <cstdint>

namespace sim {

struct CycleCount {
    unsigned s = 0;
    unsigned n = 0;
    unsigned i = 0;
    bool operator==(const CycleCount&) const = default;
};

// Clocks taken by each kind of cycle. With the memory accelerator off at
// 12 MHz the flash answers in one clock; wait states lengthen the bus cycles
// (S and N) of code fetched from flash, never the internal ones.
struct CycleTiming {
    unsigned s = 1;
    unsigned n = 1;
    unsigned i = 1;

    static CycleTiming with_wait_states(unsigned wait_states)
    {
        return {1 + wait_states, 1 + wait_states, 1};
    }
    unsigned clocks(CycleCount c) const { return c.s * s + c.n * n + c.i * i; }
};

// Cost of the instruction when its condition passes. A block is costed
// before it runs, when the Rs value of a multiply is not known yet: the
// multiplier's early termination (m internal cycles, 1 to 4, by the
// significant bytes of Rs) is counted at its worst, m = 4, so busy loops
// built on multiplies never run faster than the chip.
CycleCount executed_cycles(std::uint32_t word);

// An instruction whose condition fails still takes its fetch slot.
constexpr CycleCount kConditionFailedCycles{1, 0, 0};

bool is_conditional(std::uint32_t word);   // any condition other than AL
bool writes_pc(std::uint32_t word);        // branches and PC as a destination

enum class DataAccess : std::uint8_t { None, Load, Store, Swap };
DataAccess data_access(std::uint32_t word);
// Number of data transfers on the bus: 1 for LDR/STR and their halfword and
// byte forms, 2 for SWP, one per listed register for LDM/STM, 0 otherwise.
unsigned data_transfers(std::uint32_t word);

} // namespace sim
