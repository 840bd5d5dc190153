#include "arm_exceptions.h"

namespace sim {
namespace {

struct Vector {
    Mode mode;
    std::uint32_t address;
    std::uint32_t lr_offset;
    bool masks_fiq;
};

Vector vector_of(ArmException kind)
{
    switch (kind) {
    case ArmException::Undefined: return {Mode::Undefined, 0x04, 4, false};
    case ArmException::SoftwareInterrupt: return {Mode::Supervisor, 0x08, 4, false};
    case ArmException::PrefetchAbort: return {Mode::Abort, 0x0C, 4, false};
    case ArmException::DataAbort: return {Mode::Abort, 0x10, 8, false};
    case ArmException::Irq: return {Mode::Irq, 0x18, 4, false};
    case ArmException::Fiq: return {Mode::Fiq, 0x1C, 4, true};
    }
    return {Mode::Undefined, 0x04, 4, false};
}

} // namespace

std::string to_string(ArmException kind)
{
    switch (kind) {
    case ArmException::Undefined: return "undefined instruction";
    case ArmException::SoftwareInterrupt: return "software interrupt";
    case ArmException::PrefetchAbort: return "prefetch abort";
    case ArmException::DataAbort: return "data abort";
    case ArmException::Irq: return "IRQ";
    case ArmException::Fiq: return "FIQ";
    }
    return "unknown exception";
}

ExceptionEntry exception_entry(ArmException kind, std::uint32_t cpsr, std::uint32_t from)
{
    Vector v = vector_of(kind);
    std::uint32_t entered = (cpsr & ~(psr::kModeMask | psr::kThumb)) |
                            static_cast<std::uint32_t>(v.mode) | psr::kIrqMask |
                            (v.masks_fiq ? psr::kFiqMask : 0);
    const bool next_thumb_instruction =
        (cpsr & psr::kThumb) && (kind == ArmException::Undefined || kind == ArmException::SoftwareInterrupt);
    return {entered, from + (next_thumb_instruction ? 2 : v.lr_offset), v.address};
}

} // namespace sim
