// The program status registers of the ARM7TDMI-S (CPSR and the SPSRs): the
// condition flags in bits 31-28, and the control byte in bits 7-0 with the
// interrupt masks, the Thumb state bit and the processor mode.
#pragma once

#include <cstdint>

namespace sim {

enum class Mode : std::uint32_t {
    User = 0x10,
    Fiq = 0x11,
    Irq = 0x12,
    Supervisor = 0x13,
    Abort = 0x17,
    Undefined = 0x1B,
    System = 0x1F,
};

namespace psr {
constexpr std::uint32_t kNegative = 1u << 31;   // N
constexpr std::uint32_t kZero = 1u << 30;       // Z
constexpr std::uint32_t kCarry = 1u << 29;      // C
constexpr std::uint32_t kOverflow = 1u << 28;   // V
// NZCV: what the condition field of an instruction tests.
constexpr std::uint32_t kFlags = kNegative | kZero | kCarry | kOverflow;

constexpr std::uint32_t kIrqMask = 1u << 7;     // I: IRQ disabled
constexpr std::uint32_t kFiqMask = 1u << 6;     // F: FIQ disabled
constexpr std::uint32_t kThumb = 1u << 5;       // T: Thumb state
constexpr std::uint32_t kModeMask = 0x1F;
// I, F, T and the mode: the byte that MSR CPSR_c writes.
constexpr std::uint32_t kControl = 0xFF;
// The bits the ARM7TDMI-S has; bits 27-8 are reserved (ARM7TDMI-S TRM,
// "Program status registers"). The emulator models a later core and keeps
// some of them (A, E, J, Q, GE, IT), which must not reach it from outside.
constexpr std::uint32_t kImplemented = kFlags | kControl;

// After reset: supervisor mode, IRQ and FIQ masked, ARM state.
constexpr std::uint32_t kReset = kIrqMask | kFiqMask | std::uint32_t(Mode::Supervisor);

// Whether the mode bits name one of the core's seven modes; the other
// values are reserved and leave the core in an unrecoverable state.
constexpr bool has_mode(std::uint32_t psr)
{
    switch (Mode(psr & kModeMask)) {
    case Mode::User: case Mode::Fiq: case Mode::Irq: case Mode::Supervisor:
    case Mode::Abort: case Mode::Undefined: case Mode::System:
        return true;
    }
    return false;
}

constexpr std::uint32_t with_mode(std::uint32_t psr, Mode mode)
{
    return (psr & ~kModeMask) | std::uint32_t(mode);
}
} // namespace psr

} // namespace sim
