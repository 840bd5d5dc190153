#include "cpu.h"

#include "arm7_cycles.h"
#include "arm_data_address.h"
#include "lpc2148_memory.h"

#include <cstdio>

namespace sim {
namespace {

// The core enters an abort or interrupt handler like a branch: the pipeline
// refills from the vector (2S + 1N). Undefined and SWI carry this cost in
// the instruction itself.
constexpr Cycles kExceptionEntryCycles = 3;

// Unicorn's interrupt numbers for the ARM target.
constexpr std::uint32_t kUnicornUndefined = 1;
constexpr std::uint32_t kUnicornSwi = 2;

constexpr int kRegisterIds[16] = {
    UC_ARM_REG_R0, UC_ARM_REG_R1, UC_ARM_REG_R2,  UC_ARM_REG_R3,  UC_ARM_REG_R4,  UC_ARM_REG_R5,
    UC_ARM_REG_R6, UC_ARM_REG_R7, UC_ARM_REG_R8,  UC_ARM_REG_R9,  UC_ARM_REG_R10, UC_ARM_REG_R11,
    UC_ARM_REG_R12, UC_ARM_REG_R13, UC_ARM_REG_R14, UC_ARM_REG_R15,
};

std::uint32_t read_register(uc_engine* uc, int id)
{
    std::uint32_t value = 0;
    check(uc_reg_read(uc, id, &value), "reading a CPU register");
    return value;
}

void write_register(uc_engine* uc, int id, std::uint32_t value)
{
    check(uc_reg_write(uc, id, &value), "writing a CPU register");
}

} // namespace

Cpu::Cpu(UnicornEngine& engine, MemoryMap& memory, TimeBase& time)
    : engine_(engine), uc_(engine.get()), memory_(memory), time_(time)
{
    auto add = [&](int type, void* callback, std::uint64_t begin, std::uint64_t end) {
        uc_hook h;
        check(uc_hook_add(uc_, &h, type, callback, this, begin, end), "adding a CPU hook");
        hooks_.push_back(h);
    };
    // begin > end: every address.
    add(UC_HOOK_BLOCK, reinterpret_cast<void*>(&Cpu::block_hook), 1, 0);
    add(UC_HOOK_INTR, reinterpret_cast<void*>(&Cpu::interrupt_hook), 1, 0);
    add(UC_HOOK_INSN_INVALID, reinterpret_cast<void*>(&Cpu::invalid_instruction_hook), 1, 0);
    add(UC_HOOK_MEM_INVALID, reinterpret_cast<void*>(&Cpu::invalid_memory_hook), 1, 0);
    memory_.set_access_clock(
        [this](std::uint32_t address, bool write) { on_peripheral_access(address, write); });
    reset();
}

Cpu::~Cpu()
{
    memory_.set_access_clock(nullptr);
    for (auto& [address, h] : breakpoints_)
        uc_hook_del(uc_, h);
    for (uc_hook h : hooks_)
        uc_hook_del(uc_, h);
}

void Cpu::reset()
{
    set_cpsr(psr::kReset);
    set_pc(0);
    active_ = {};
}

std::uint32_t Cpu::reg(unsigned n) const
{
    return read_register(uc_, kRegisterIds[n & 15]);
}

void Cpu::set_reg(unsigned n, std::uint32_t value)
{
    write_register(uc_, kRegisterIds[n & 15], value);
}

std::uint32_t Cpu::cpsr() const
{
    return read_register(uc_, UC_ARM_REG_CPSR);
}

void Cpu::set_cpsr(std::uint32_t value)
{
    write_register(uc_, UC_ARM_REG_CPSR, value);
}

std::uint32_t Cpu::spsr() const
{
    return read_register(uc_, UC_ARM_REG_SPSR);
}

void Cpu::set_spsr(std::uint32_t value)
{
    write_register(uc_, UC_ARM_REG_SPSR, value);
}

// The banked registers are reached as the core itself would: by switching
// mode for a moment.
std::uint32_t Cpu::banked(Mode m, unsigned n) const
{
    std::uint32_t saved = cpsr();
    write_register(uc_, UC_ARM_REG_CPSR, (saved & ~psr::kModeMask) | std::uint32_t(m));
    std::uint32_t value = reg(n);
    write_register(uc_, UC_ARM_REG_CPSR, saved);
    return value;
}

void Cpu::set_banked(Mode m, unsigned n, std::uint32_t value)
{
    std::uint32_t saved = cpsr();
    set_cpsr((saved & ~psr::kModeMask) | std::uint32_t(m));
    set_reg(n, value);
    set_cpsr(saved);
}

void Cpu::set_flash_wait_states(unsigned wait_states)
{
    flash_timing_ = CycleTiming::with_wait_states(wait_states);
    blocks_.clear();
    active_ = {};
}

void Cpu::add_breakpoint(std::uint32_t address)
{
    if (breakpoints_.contains(address))
        return;
    uc_hook h;
    check(uc_hook_add(uc_, &h, UC_HOOK_CODE, reinterpret_cast<void*>(&Cpu::code_hook), this,
                      address, address),
          "adding a breakpoint");
    breakpoints_.emplace(address, h);
    // Blocks translated before the hook existed would not call it.
    check(uc_ctl_remove_cache(uc_, address, address + 4), "flushing translated code");
}

void Cpu::remove_breakpoint(std::uint32_t address)
{
    auto it = breakpoints_.find(address);
    if (it == breakpoints_.end())
        return;
    check(uc_hook_del(uc_, it->second), "removing a breakpoint");
    breakpoints_.erase(it);
    check(uc_ctl_remove_cache(uc_, address, address + 4), "flushing translated code");
}

// Trampolines from Unicorn's C callbacks.
void Cpu::block_hook(uc_engine*, std::uint64_t address, std::uint32_t size, void* cpu)
{
    static_cast<Cpu*>(cpu)->on_block(std::uint32_t(address), size);
}

void Cpu::code_hook(uc_engine*, std::uint64_t address, std::uint32_t, void* cpu)
{
    static_cast<Cpu*>(cpu)->on_breakpoint(std::uint32_t(address));
}

void Cpu::interrupt_hook(uc_engine*, std::uint32_t number, void* cpu)
{
    static_cast<Cpu*>(cpu)->on_interrupt(number);
}

bool Cpu::invalid_instruction_hook(uc_engine*, void* cpu)
{
    return static_cast<Cpu*>(cpu)->on_invalid_instruction();
}

bool Cpu::invalid_memory_hook(uc_engine*, uc_mem_type type, std::uint64_t address, int,
                              std::int64_t, void* cpu)
{
    return static_cast<Cpu*>(cpu)->on_invalid_memory(type, std::uint32_t(address));
}

const TimedBlock& Cpu::timed_block(std::uint32_t address, std::uint32_t size)
{
    if (const TimedBlock* known = blocks_.find(address, size))
        return *known;
    std::vector<std::uint32_t> words(size / 4);
    check(uc_mem_read(uc_, address, words.data(), words.size() * 4), "reading translated code");
    CycleTiming timing = lpc2148::in_flash(address, size) ? flash_timing_ : CycleTiming{};
    return blocks_.insert(time_block(address, words, timing));
}

void Cpu::advance_to(Cycles t)
{
    if (t > time_.now())
        time_.advance(t - time_.now());
}

void Cpu::finish_block(std::uint32_t next_pc)
{
    if (!active_.block)
        return;
    advance_to(active_.start + active_.block->cost(next_pc));
    instructions_ += active_.block->instructions();
    active_.block = nullptr;
}

void Cpu::cut_block(std::uint32_t executed)
{
    if (!active_.block)
        return;
    advance_to(active_.start + active_.block->start[executed]);
    instructions_ += executed;
    active_.block = nullptr;
}

// The emulator reports a bus access but not the instruction that made it.
// The block's loads and stores run in order, so the access belongs to the
// first one, from the last one seen, whose condition passes and whose
// address range (from the registers as they are now) covers it.
std::optional<Cpu::Transfer> Cpu::locate_transfer(std::uint32_t address, bool write)
{
    if (!active_.block)
        return std::nullopt;
    const auto& accesses = active_.block->accesses;
    std::uint32_t flags = cpsr();
    RegisterReader regs = [this](unsigned n) { return reg(n); };
    for (std::size_t c = active_.cursor; c < accesses.size(); ++c) {
        const BlockAccess& a = accesses[c];
        unsigned done = c == active_.cursor ? active_.transfers : 0;
        DataAccess kind = data_access(a.word);
        bool direction_fits = kind == DataAccess::Swap || (kind == DataAccess::Store) == write;
        if (done >= a.transfers || !direction_fits || !condition_passes(a.word, flags))
            continue;
        bool carry = flags & (1u << 29);
        if (!data_address_range(a.word, a.address, regs, carry).contains(address))
            continue;
        active_.cursor = c;
        active_.transfers = done + 1;
        return Transfer{a.index, done, a.address};
    }
    return std::nullopt;
}

void Cpu::on_peripheral_access(std::uint32_t address, bool write)
{
    if (auto t = locate_transfer(address, write))
        advance_to(active_.start + active_.block->transfer_cycle(t->index, t->number));
}

void Cpu::enter_exception(ArmException kind, std::uint32_t from)
{
    std::uint32_t old = cpsr();
    ExceptionEntry entry = exception_entry(kind, old, from);
    set_cpsr(entry.cpsr);
    set_spsr(old);
    set_reg(14, entry.lr);
    set_pc(entry.pc);
    ExceptionTaken taken{kind, from, time_.now()};
    for (auto& l : listeners_)
        l(taken);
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
        cut_block(active_.block ? active_.block->index_of(pc_now) + 1 : 0);
        enter_exception(ArmException::Undefined, pc_now);
        return;
    }
    error_ = "CPU exception " + std::to_string(number) + " that the LPC2148 cannot raise";
    halt(StopReason::Error);
}

bool Cpu::on_invalid_instruction()
{
    std::uint32_t at = pc();
    if (active_.block && at - active_.block->address < active_.block->size)
        cut_block(active_.block->index_of(at) + 1);
    else
        finish_block(at);
    enter_exception(ArmException::Undefined, at);
    // Unicorn may end the run after this hook instead of going on.
    restart_at_ = pc();
    return true;
}

void Cpu::data_abort(std::uint32_t address, bool write)
{
    std::uint32_t from = active_.block ? active_.block->address : pc();
    if (auto t = locate_transfer(address, write)) {
        from = t->address;
        cut_block(t->index + 1);
    } else {
        finish_block(from);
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
        restart_at_ = pc();
        return false;
    case UC_MEM_FETCH_UNMAPPED:
    case UC_MEM_FETCH_PROT:
        // Fetching from peripheral space or unmapped memory.
        finish_block(address);
        time_.advance(kExceptionEntryCycles);
        enter_exception(ArmException::PrefetchAbort, address);
        restart_at_ = pc();
        return false;
    default:
        return false;
    }
}

void Cpu::halt(StopReason reason)
{
    stop_reason_ = reason;
    uc_emu_stop(uc_);
}

} // namespace sim
