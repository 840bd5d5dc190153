// The exception entries Unicorn leaves to the CPU: traps and aborts as the
// emulator reports them, and IRQ and FIQ from the host's lines.
#include "cpu.h"

namespace sim {
namespace {

// The core enters an abort or interrupt handler like a branch: the pipeline
// refills from the vector (2S + 1N). Undefined and SWI carry this cost in
// the instruction itself.
constexpr Cycles kExceptionEntryCycles = 3;

// Unicorn's interrupt numbers for the ARM target.
constexpr std::uint32_t kUnicornUndefined = 1;
constexpr std::uint32_t kUnicornSwi = 2;

} // namespace

void Cpu::enter_exception(ArmException kind, std::uint32_t from)
{
    std::uint32_t old = cpsr();
    ExceptionEntry entry = exception_entry(kind, old, from);
    set_cpsr(entry.cpsr);
    set_spsr(old);
    set_reg(14, entry.lr);
    set_pc(entry.pc);
    exception_listeners_.notify(ExceptionTaken{kind, from, time_.now()});
}

bool Cpu::take_interrupt(std::uint32_t next_pc)
{
    if (!irq_ && !fiq_)
        return false;
    std::uint32_t flags = cpsr();
    ArmException kind;
    if (fiq_ && !(flags & psr::kFiqMask))
        kind = ArmException::Fiq;
    else if (irq_ && !(flags & psr::kIrqMask))
        kind = ArmException::Irq;
    else
        return false;
    time_.advance(kExceptionEntryCycles);
    enter_exception(kind, next_pc);
    return true;
}

void Cpu::on_interrupt(std::uint32_t number)
{
    std::uint32_t pc_now = pc();
    if (number == kUnicornSwi) {
        // PC is already past the SWI.
        enter_exception(ArmException::SoftwareInterrupt, pc_now - 4);
        return;
    }
    if (number == kUnicornUndefined) {
        charge_block_through(pc_now);
        enter_exception(ArmException::Undefined, pc_now);
        return;
    }
    run_.error = "CPU exception " + std::to_string(number) + " that the LPC2148 cannot raise";
    halt(StopReason::Error);
}

bool Cpu::on_invalid_instruction()
{
    std::uint32_t at = pc();
    charge_block_through(at);
    enter_exception(ArmException::Undefined, at);
    // Unicorn may end the run after this hook instead of going on.
    run_.restart_at = pc();
    return true;
}

void Cpu::data_abort(std::uint32_t address, bool write)
{
    std::uint32_t from = active_.block ? active_.block->address : pc();
    if (auto t = locate_transfer(address, write)) {
        from = t->address;
        charge_block_prefix(t->index + 1);
    } else {
        charge_block(from);
    }
    time_.advance(kExceptionEntryCycles);
    enter_exception(ArmException::DataAbort, from);
}

bool Cpu::on_invalid_memory(uc_mem_type type, std::uint32_t address)
{
    switch (type) {
    case UC_MEM_WRITE_PROT:
        // A write to flash: the entry takes effect inside the hook.
        data_abort(address, true);
        return true;
    case UC_MEM_READ_UNMAPPED:
    case UC_MEM_WRITE_UNMAPPED:
    case UC_MEM_READ_PROT:
        // Unicorn would retry an unmapped access; the run restarts at the
        // vector instead.
        data_abort(address, type == UC_MEM_WRITE_UNMAPPED);
        run_.restart_at = pc();
        return false;
    case UC_MEM_FETCH_UNMAPPED:
    case UC_MEM_FETCH_PROT:
        // Fetching from peripheral space or unmapped memory.
        charge_block(address);
        time_.advance(kExceptionEntryCycles);
        enter_exception(ArmException::PrefetchAbort, address);
        run_.restart_at = pc();
        return false;
    default:
        return false;
    }
}

} // namespace sim
