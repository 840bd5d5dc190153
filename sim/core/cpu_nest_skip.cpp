// Delay nests in virtual time. The firmware's delays are counted loops
// inside loops: delay_ms's outer loop of `ms` passes around an inner loop of
// 250, delay_msx's of `t` passes around 5000, and a whole delay_lcd call
// (its count set up, the loop, the return). Between their counted loops
// they only compute on registers and load constants from next to the code,
// so the CPU carries that code out itself, instruction by instruction on a
// copy of the registers, and jumps over each counted loop it meets at once;
// the emulator takes over at the first instruction that does anything else
// (a store, a peripheral read), after the whole nest.
//
// Exact: each instruction costs what the block timing charges it (its
// fetch at the memory's fixed clocks, a literal's read as the bus answers
// it, its internal cycles, the refill after a taken branch), and these add
// up the same however the emulator would have cut the code into blocks.
// The only thing that happens at a block boundary is the block hook's work
// (events, the run's end, interrupts, stops), and the run through the nest
// stops in front of the first instruction that would end at or after the
// next event or the run's end, so every boundary it passes lies before
// both. It is not tried while a breakpoint, a watchpoint, a step or an
// interrupt line could act, nor where the fetches' cost depends on what came
// before (the memory accelerator on).
#include "cpu.h"

#include "arm_fields.h"

#include <algorithm>

namespace sim {
namespace {

// How far ahead of a block a counted loop is looked for, in instructions.
constexpr unsigned kNestSearch = 24;
// Instructions carried out in one go, at most: the block hook has its say
// (a stop request, say) at least this often.
constexpr std::uint64_t kMaxSteps = 1'000'000;

// A load into a register other than the PC from an immediate offset of the
// PC, with no write-back: a constant next to the code.
bool loads_literal(std::uint32_t word)
{
    return (word & 0x0F3F0000) == 0x051F0000 && arm::rd(word) != arm::kPc && arm::condition(word) == arm::AL;
}

} // namespace

const Cpu::CodeWord& Cpu::code_word(std::uint32_t address)
{
    // The words of a nest, met again and again, come from a small table in
    // front of the map (whose entries stay where they are).
    RecentWord& recent = recent_words_[(address >> 2) % recent_words_.size()];
    if (recent.word && recent.address == address)
        return *recent.word;
    auto [at, added] = code_words_.try_emplace(address);
    CodeWord& w = at->second;
    recent = {address, &w};
    if (!added)
        return w;
    std::uint32_t words[3] = {};
    if (uc_mem_read(uc_, address, words, sizeof words) != UC_ERR_OK) {
        w.kind = CodeWord::Kind::Other;
        return w;
    }
    // A store to these bytes drops what was derived from them.
    note_timed_code(address, sizeof words);
    w.word = words[0];
    w.decoded = decode_arm(w.word);
    for (std::size_t n : {2, 3}) {
        if (auto loop = recognise_counted_loop(address, std::span(words, n))) {
            w.loop = loop;
            w.loop_words = unsigned(n);
            for (std::size_t i = 0; i < n; ++i)
                w.loop_body += decode_arm(words[i]).cycles.internal;
            break;
        }
    }
    // Whatever the word's register fields name, LR for a BL, and a loop's
    // counter and bound.
    for (unsigned n : {arm::rn(w.word), arm::rd(w.word), arm::rm(w.word)})
        w.names |= std::uint16_t(1u << n);
    if (w.loop) {
        w.names |= std::uint16_t(1u << w.loop->counter);
        if (w.loop->bound_is_register)
            w.names |= std::uint16_t(1u << w.loop->bound);
    }
    if (register_only(w.word)) {
        w.kind = CodeWord::Kind::RegisterOnly;
        if (arm::instruction_class(w.word) == 0b101) {
            w.jump = CodeWord::Jump::Branch;
            if (arm::bit(w.word, 24))
                w.names |= 1u << 14;
        } else if (w.decoded.cycles.writes_pc) {
            w.jump = CodeWord::Jump::Exchange;
        }
    } else if (loads_literal(w.word)) {
        const std::uint32_t offset = arm::bits(w.word, 11, 0);
        w.literal = address + 8 + (arm::adds_offset(w.word) ? offset : 0u - offset);
        w.literal_bytes = arm::moves_byte(w.word) ? 1 : 4;
        w.kind = w.literal % w.literal_bytes == 0 && data_bus_ && data_bus_->holds_memory(w.literal, w.literal_bytes)
                     ? CodeWord::Kind::LiteralLoad
                     : CodeWord::Kind::Other;
    }
    return w;
}

bool Cpu::leads_to_counted_loop(std::uint32_t address)
{
    std::uint32_t pc = address;
    for (unsigned i = 0; i < kNestSearch; ++i) {
        const CodeWord& w = code_word(pc);
        if (w.loop)
            return true;
        if (w.kind == CodeWord::Kind::Other)
            return false;
        // Along the way the code goes when no condition is met.
        const bool branch = arm::instruction_class(w.word) == 0b101;
        pc = branch && arm::condition(w.word) == arm::AL ? arm::branch_target(w.word, pc) : pc + 4;
    }
    return false;
}

std::optional<std::uint32_t> Cpu::run_through_nest(const TimedBlock& block)
{
    if (block.thumb || !nothing_acts_between_blocks())
        return std::nullopt;
    if (!block.leads_to_counted_loop)
        block.leads_to_counted_loop = leads_to_counted_loop(block.address);
    if (!*block.leads_to_counted_loop)
        return std::nullopt;
    const Cycles start = time_.now();
    const Cycles until = std::min(run_.limit, time_.next_event());
    // The registers are read from the emulator as the code first names
    // them: a delay touches few.
    RegisterFile regs{}, before{};
    std::uint32_t known = 1u << arm::kPc;   // never read: the PC is where the run stands
    const auto need = [&](std::uint32_t names) {
        for (std::uint32_t missing = names & ~known; missing; missing &= missing - 1) {
            const unsigned n = unsigned(__builtin_ctz(missing));
            before[n] = regs[n] = reg(n);
        }
        known |= names;
    };
    before[kCpsrSlot] = regs[kCpsrSlot] = cpsr();
    RegisterReader reader = [&regs](unsigned n) { return regs[n & 15]; };
    std::uint32_t& cpsr = regs[kCpsrSlot];
    Cycles t = start;
    std::uint64_t executed = 0, jumped = 0;
    std::uint32_t pc = block.address;
    // The memory the code runs from, as its fetches cost: it changes only
    // with a jump.
    std::optional<unsigned> fetch = bus_->fixed_fetch_clocks(pc);
    for (std::uint64_t steps = 0; fetch && steps < kMaxSteps; ++steps) {
        const CodeWord& w = code_word(pc);
        need(w.names);
        if (w.loop) {
            const std::optional<std::uint64_t> passes = remaining_passes(*w.loop, reader);
            if (!passes)
                break;
            // A pass: its fetches and internal cycles, and the refill after
            // its branch back; the last pass falls through.
            const Cycles last = Cycles(w.loop_words) * *fetch + w.loop_body;
            const Cycles taken = last + 2 * Cycles(*fetch);
            std::uint64_t n = *passes;
            const bool all = until == kNever || t + (n - 1) * taken + last < until;
            if (!all)
                n = std::min(n - 1, (until - t - 1) / taken);
            if (n == 0)
                break;
            const LoopState after = state_after(*w.loop, reader, n);
            regs[w.loop->counter] = after.counter;
            cpsr = (cpsr & ~psr::kFlags) | after.flags;
            t += all ? (n - 1) * taken + last : n * taken;
            executed += n * w.loop_words;
            jumped += n;
            if (!all)
                break;
            pc += 4 * w.loop_words;
            continue;
        }
        // The instruction's cost first: it runs only if it ends before
        // `until`.
        Cycles cost = *fetch;
        std::optional<unsigned> refill = fetch;
        std::uint32_t next_pc = pc + 4;
        if (w.kind == CodeWord::Kind::LiteralLoad) {
            cost += bus_->clocks(BusCycle::Read, w.literal, false, t + *fetch) + w.decoded.cycles.internal;
        } else if (w.kind == CodeWord::Kind::RegisterOnly) {
            const bool runs = arm::condition_passes(w.word, cpsr);
            if (runs && w.jump != CodeWord::Jump::None) {
                next_pc = w.jump == CodeWord::Jump::Branch ? arm::branch_target(w.word, pc) : regs[arm::rm(w.word)];
                // BX to Thumb code: the emulator's.
                if (next_pc & 1)
                    break;
                refill = bus_->fixed_fetch_clocks(next_pc);
                if (!refill)
                    break;
                cost += 2 * Cycles(*refill);
            }
            if (runs)
                cost += w.decoded.cycles.internal;
        } else {
            break;
        }
        if (until != kNever && t + cost >= until)
            break;
        if (w.kind == CodeWord::Kind::LiteralLoad) {
            std::uint32_t value = 0;
            check(uc_mem_read(uc_, w.literal, &value, w.literal_bytes), "reading a constant");
            regs[arm::rd(w.word)] = value;
        } else {
            execute_register_only(w.word, pc, regs);
        }
        t += cost;
        pc = next_pc;
        fetch = refill;
        ++executed;
    }
    if (executed == 0)
        return std::nullopt;
    for (unsigned n = 0; n < arm::kPc; ++n) {
        if ((known >> n & 1) && regs[n] != before[n])
            set_reg(n, regs[n]);
    }
    if (cpsr != before[kCpsrSlot])
        set_cpsr(cpsr);
    // A PC written in the block hook, even unchanged, makes the emulator
    // meet the block anew.
    if (pc != block.address)
        set_pc(pc);
    time_.advance(t - start);
    instructions_ += executed;
    passes_skipped_ += jumped;
    return pc;
}

} // namespace sim
