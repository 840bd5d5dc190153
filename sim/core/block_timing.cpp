#include "block_timing.h"

namespace sim {

TimedBlock time_block(std::uint32_t address, std::span<const std::uint32_t> words,
                      const CycleTiming& timing)
{
    TimedBlock block;
    block.address = address;
    block.size = std::uint32_t(words.size() * 4);
    block.start.reserve(words.size() + 1);
    std::uint32_t at = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::uint32_t word = words[i];
        std::uint32_t here = address + std::uint32_t(4 * i);
        block.start.push_back(at);
        if (unsigned n = data_transfers(word))
            block.accesses.push_back({here, word, std::uint16_t(i), std::uint16_t(n)});
        at += timing.clocks(executed_cycles(word));
    }
    block.start.push_back(at);
    block.cost_if_jumps = at;
    block.cost_if_falls_through = at;
    if (!words.empty()) {
        std::uint32_t last = words.back();
        if (is_conditional(last) && writes_pc(last))
            block.cost_if_falls_through =
                block.start[words.size() - 1] + timing.clocks(kConditionFailedCycles);
    }
    block.loop = recognise_counted_loop(address, words);
    return block;
}

const TimedBlock* BlockTimingCache::find(std::uint32_t address, std::uint32_t size)
{
    // Loops run the same block again and again: try the last one first.
    if (last_ && last_->address == address && last_->size == size)
        return last_;
    auto it = blocks_.find(key(address, size));
    if (it == blocks_.end())
        return nullptr;
    last_ = &it->second;
    return last_;
}

const TimedBlock& BlockTimingCache::insert(TimedBlock block)
{
    auto k = key(block.address, block.size);
    last_ = &blocks_.insert_or_assign(k, std::move(block)).first->second;
    return *last_;
}

} // namespace sim
