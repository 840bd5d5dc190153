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

// After reset: supervisor mode, IRQ and FIQ masked, ARM state.
constexpr std::uint32_t kReset = kIrqMask | kFiqMask | std::uint32_t(Mode::Supervisor);

constexpr std::uint32_t with_mode(std::uint32_t psr, Mode mode)
{
    return (psr & ~kModeMask) | std::uint32_t(mode);
}
} // namespace psr

} // namespace sim
