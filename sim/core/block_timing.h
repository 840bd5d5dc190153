// The cost of a translated block, worked out once from its instruction words
// when the emulator first runs it, and where inside it each data access falls.
#pragma once

#include "arm7_cycles.h"
#include "counted_loop.h"
#include "time_base.h"

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace sim {

struct BlockAccess {
    std::uint32_t address;     // of the instruction
    std::uint32_t word;
    std::uint16_t index;       // instruction number inside the block
    std::uint16_t transfers;   // bus transfers it makes
};

struct TimedBlock {
    std::uint32_t address = 0;
    std::uint32_t size = 0;
    // Cycle at which each instruction starts, from the block's start; the
    // entry after the last is the cost of running every instruction.
    std::vector<std::uint32_t> start;
    std::vector<BlockAccess> accesses;
    // The block ends with a conditional branch (or other PC write) whose
    // cost depends on whether it was taken: the next block tells.
    Cycles cost_if_falls_through = 0;
    Cycles cost_if_jumps = 0;
    // Set when the block is a counted busy-wait loop whose passes can be
    // skipped.
    std::optional<CountedLoop> loop;

    std::uint32_t instructions() const { return std::uint32_t(start.size() - 1); }
    std::uint32_t end_address() const { return address + size; }
    Cycles cost(std::uint32_t next_pc) const
    {
        return next_pc == end_address() ? cost_if_falls_through : cost_if_jumps;
    }
    std::uint32_t index_of(std::uint32_t instruction_address) const
    {
        return (instruction_address - address) / 4;
    }
    // Cycle of the k-th bus transfer of instruction i: the data moves in the
    // instruction's second cycle, after the address cycle, one per register.
    Cycles transfer_cycle(std::uint32_t i, unsigned k) const { return start[i] + 1 + k; }
};

// Instructions costed as executed whenever their condition cannot be seen
// from the block's successor: only the block's final PC write can be told.
TimedBlock time_block(std::uint32_t address, std::span<const std::uint32_t> words,
                      const CycleTiming& timing);

// Translated blocks do not change while their code does not; code in RAM
// that rewrites itself is not tracked.
class BlockTimingCache {
public:
    const TimedBlock* find(std::uint32_t address, std::uint32_t size);
    const TimedBlock& insert(TimedBlock block);
    void clear()
    {
        blocks_.clear();
        last_ = nullptr;
    }

private:
    static std::uint64_t key(std::uint32_t address, std::uint32_t size)
    {
        return (std::uint64_t(size) << 32) | address;
    }
    std::unordered_map<std::uint64_t, TimedBlock> blocks_;
    const TimedBlock* last_ = nullptr;
};

} // namespace sim
