// Virtual time of the CPU: translated blocks charged at their ARM7TDMI cost,
// and the cycle of each peripheral access inside its block.
#include "cpu.h"

#include "arm7_cycles.h"
#include "arm_data_address.h"
#include "arm_fields.h"

namespace sim {

const TimedBlock& Cpu::timed_block(std::uint32_t address, std::uint32_t size)
{
    if (const TimedBlock* known = blocks_.find(address, size))
        return *known;
    std::vector<std::uint32_t> words(size / 4);
    check(uc_mem_read(uc_, address, words.data(), words.size() * 4), "reading translated code");
    const bool in_flash = address - flash_base_ < flash_size_ && size <= flash_base_ + flash_size_ - address;
    CycleTiming timing = in_flash ? flash_timing_ : CycleTiming{};
    return blocks_.insert(time_block(address, words, timing));
}

void Cpu::advance_to(Cycles t)
{
    if (t > time_.now())
        time_.advance(t - time_.now());
}

void Cpu::charge_block(std::uint32_t next_pc)
{
    if (!active_.block)
        return;
    advance_to(active_.start + active_.block->cost(next_pc));
    instructions_ += active_.block->instructions();
    active_.block = nullptr;
}

void Cpu::charge_block_prefix(std::uint32_t executed)
{
    if (!active_.block)
        return;
    advance_to(active_.start + active_.block->start[executed]);
    instructions_ += executed;
    active_.block = nullptr;
}

void Cpu::charge_block_before(std::uint32_t pc)
{
    if (active_.block && pc > active_.block->address && pc < active_.block->end_address())
        charge_block_prefix(active_.block->index_of(pc));
    else
        charge_block(pc);
}

void Cpu::charge_block_through(std::uint32_t instruction)
{
    if (active_.block && instruction - active_.block->address < active_.block->size)
        charge_block_prefix(active_.block->index_of(instruction) + 1);
    else
        charge_block(instruction);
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
        if (done >= a.transfers || !direction_fits || !arm::condition_passes(a.word, flags))
            continue;
        bool carry = flags & psr::kCarry;
        if (!data_address_range(a.word, a.address, regs, carry).contains(address))
            continue;
        active_.cursor = c;
        active_.transfers = done + 1;
        return Transfer{a.index, done, a.address};
    }
    return std::nullopt;
}

void Cpu::clock_peripheral_access(std::uint32_t address, bool write)
{
    if (auto t = locate_transfer(address, write))
        advance_to(active_.start + active_.block->transfer_cycle(t->index, t->number));
}

} // namespace sim
