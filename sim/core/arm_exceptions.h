// The ARM architecture's exception entry, which Unicorn leaves to its user:
// the mode each exception enters, its vector, and the return address it
// leaves in the mode's LR.
#pragma once

#include "arm_psr.h"

#include <cstdint>
#include <string>

namespace sim {

enum class ArmException { Undefined, SoftwareInterrupt, PrefetchAbort, DataAbort, Irq, Fiq };

std::string to_string(ArmException kind);

struct ExceptionEntry {
    std::uint32_t cpsr;   // the new CPSR; the old one goes into the new mode's SPSR
    std::uint32_t lr;
    std::uint32_t pc;     // the vector
};

// `from` is the instruction that trapped or aborted, or, for IRQ and FIQ,
// the instruction that would have run next. LR then holds what the handler
// expects (ARM7TDMI-S TRM, "Exceptions", the table of exception entry and
// exit): the instruction after an undefined one or an SWI (from + 4, and
// from + 2 in Thumb state), so that MOVS PC, LR returns past it; from + 4
// after a prefetch abort, IRQ or FIQ and from + 8 after a data abort, in
// either state, so that SUBS PC, LR, #4 (or #8) retries or resumes.
ExceptionEntry exception_entry(ArmException kind, std::uint32_t cpsr, std::uint32_t from);

} // namespace sim
