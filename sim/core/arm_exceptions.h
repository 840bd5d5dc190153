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
// expects: from + 4 (undefined, SWI, prefetch abort, IRQ, FIQ) or from + 8
// (data abort), so that SUBS PC, LR, #4 (or #8) retries or resumes.
ExceptionEntry exception_entry(ArmException kind, std::uint32_t cpsr, std::uint32_t from);

} // namespace sim
