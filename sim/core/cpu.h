// The LPC2148's ARM7TDMI-S core on Unicorn: register access, the exception
// entry the emulator leaves to us, IRQ and FIQ lines, and execution in
// virtual time. Each translated block's cost (ARM7TDMI cycle table) is added
// as the block ends; during a peripheral access the clock stands at that
// access's own cycle inside the block, so models see correct timings.
#pragma once

#include "arm_exceptions.h"
#include "block_timing.h"
#include "time_base.h"
#include "unicorn_engine.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <set>
#include <optional>
#include <string>
#include <vector>

namespace sim {

enum class StopReason { TimeReached, StopRequested, Breakpoint, Returned, Error, Watchpoint, Stepped };

struct RunResult {
    StopReason reason = StopReason::Error;
    std::uint32_t pc = 0;
    std::string error;   // for StopReason::Error: the emulator's message
};

std::string describe(const RunResult& r);

// Bytes of flash or RAM whose reads, writes or both stop a run.
struct DataWatch {
    std::uint32_t address = 0;
    std::uint32_t length = 1;
    bool reads = false;
    bool writes = true;
    bool operator==(const DataWatch&) const = default;
};

// What the instruction a run stopped in front of was about to access.
struct WatchHit {
    DataWatch watch;            // the watchpoint it touched
    std::uint32_t address = 0;  // the first watched byte of the access
    bool write = false;
};

struct ExceptionTaken {
    ArmException kind;
    std::uint32_t from;   // see exception_entry()
    Cycles cycle;
};

class Cpu {
public:
    // Return address given to functions run by call(). It lies in the boot
    // loader's part of flash, where no image of ours has code; reaching it
    // ends the call before anything there runs.
    static constexpr std::uint32_t kCallSentinel = 0x0007FFFC;

    Cpu(UnicornEngine& engine, TimeBase& time);
    ~Cpu();
    Cpu(const Cpu&) = delete;
    Cpu& operator=(const Cpu&) = delete;

    // As after the core's reset: PC 0, supervisor mode, IRQ and FIQ masked.
    // Other registers keep their values, as the core does not clear them.
    void reset();

    std::uint32_t reg(unsigned n) const;   // r0-r15 of the current mode
    void set_reg(unsigned n, std::uint32_t value);
    std::uint32_t pc() const { return reg(15); }
    void set_pc(std::uint32_t value) { set_reg(15, value); }
    std::uint32_t cpsr() const;
    void set_cpsr(std::uint32_t value);
    std::uint32_t spsr() const;   // of the current mode
    void set_spsr(std::uint32_t value);
    Mode mode() const { return Mode(cpsr() & psr::kModeMask); }
    // SP and LR of any mode (User and System share theirs).
    std::uint32_t banked_sp(Mode m) const { return banked(m, 13); }
    std::uint32_t banked_lr(Mode m) const { return banked(m, 14); }
    void set_banked_sp(Mode m, std::uint32_t value) { set_banked(m, 13, value); }
    void set_banked_lr(Mode m, std::uint32_t value) { set_banked(m, 14, value); }

    std::uint64_t instructions_executed() const { return instructions_; }

    // Interrupt request lines, level-sensitive as from the VIC: taken at the
    // next block boundary while asserted and not masked in the CPSR.
    void set_irq(bool asserted) { irq_ = asserted; }
    void set_fiq(bool asserted) { fiq_ = asserted; }

    using ExceptionListener = std::function<void(const ExceptionTaken&)>;
    void add_exception_listener(ExceptionListener l) { listeners_.push_back(std::move(l)); }

    // Wait states of each access to code fetched from [base, base + size):
    // the flash (0 at 12 MHz, as with the memory accelerator off); code
    // elsewhere runs without.
    void set_wait_states(std::uint32_t base, std::uint32_t size, unsigned wait_states);

    // Brings virtual time to the cycle, inside the running block, of the
    // peripheral access the bus is about to make; the memory map calls it
    // before each one.
    void clock_peripheral_access(std::uint32_t address, bool write);

    // Counted busy-wait loops jump over their passes at once, in the same
    // virtual time and to the same state as when run pass by pass (on
    // unless switched off).
    void set_loop_skipping(bool on) { skip_loops_ = on; }
    // Passes jumped over so far; instructions_executed() counts theirs too.
    std::uint64_t loop_passes_skipped() const { return passes_skipped_; }

    void add_breakpoint(std::uint32_t address);
    void remove_breakpoint(std::uint32_t address);

    // Data watchpoints, held as memory hooks that exist only while
    // watchpoints do. A run stops in front of the instruction that is about
    // to touch watched bytes (reason Watchpoint): PC at that instruction,
    // time at its first cycle, memory and registers as before it (an LDM or
    // STM stopped at a later word has made its earlier transfers; running
    // it again makes them anew). A run resuming at that instruction lets
    // its accesses through.
    void add_watchpoint(const DataWatch& watch);
    void remove_watchpoint(const DataWatch& watch);
    // What the last run that stopped at a watchpoint saw.
    const std::optional<WatchHit>& watch_hit() const { return watch_hit_; }

    // Executes the one instruction at PC (reason Stepped); if it raises an
    // exception, or an interrupt is taken first, PC is left at the vector.
    RunResult step();

    // Code at [address, address + length) was rewritten from outside the
    // CPU (by a debugger): what was translated or timed from it is dropped.
    void code_changed(std::uint32_t address, std::uint32_t length);

    // Stops the current run at the next block boundary; usable from
    // events, bus listeners and exception listeners, and from a signal
    // handler (a lock-free atomic store). Made while no run is going on, it
    // stops the next run before its first block.
    void request_stop() { stop_requested_ = true; }

    // Runs until virtual time reaches `time` (overshooting by at most one
    // block), running the time base's events as their time comes.
    RunResult run_until(Cycles time);
    // Goes on with a run that ended by time, as if it had not stopped: a
    // breakpoint or watchpoint at the instruction at PC stops it at once.
    RunResult continue_until(Cycles time);
    // Runs until the instruction at `address` is next about to execute, for
    // at most `max_cycles`; reason Breakpoint when it got there.
    RunResult run_until_pc(std::uint32_t address, Cycles max_cycles);
    // Calls the function at `address` with r0-r3 = args and LR = the
    // sentinel, and returns its r0 once it returns there. Nothing else is
    // saved or restored: registers, mode and PC stay as the function left
    // them (PC at the sentinel). Throws std::runtime_error if it does not
    // return within `max_cycles`.
    std::uint32_t call(std::uint32_t address, std::array<std::uint32_t, 4> args,
                       Cycles max_cycles);

private:
    struct ActiveBlock {
        const TimedBlock* block = nullptr;
        Cycles start = 0;
        std::size_t cursor = 0;     // accesses[] entry of the last bus access seen
        unsigned transfers = 0;     // transfers that entry has made so far
    };
    struct Transfer {
        std::uint32_t index;        // instruction inside the block
        unsigned number;            // k-th transfer of that instruction
        std::uint32_t address;      // of the instruction
    };

    static void block_hook(uc_engine*, std::uint64_t address, std::uint32_t size, void* cpu);
    static void interrupt_hook(uc_engine*, std::uint32_t number, void* cpu);
    static bool invalid_instruction_hook(uc_engine*, void* cpu);
    static bool invalid_memory_hook(uc_engine*, uc_mem_type type, std::uint64_t address,
                                    int size, std::int64_t value, void* cpu);

    void on_block(std::uint32_t address, std::uint32_t size);
    // The first breakpoint in [address, address + size) that this block
    // must stop at, if any.
    std::optional<std::uint32_t> breakpoint_in(std::uint32_t address, std::uint32_t size, bool resuming) const;
    void on_interrupt(std::uint32_t number);
    bool on_invalid_instruction();
    bool on_invalid_memory(uc_mem_type type, std::uint32_t address);
    // Runs the passes of a counted loop that fit before the run's end and
    // the next event, all but the last; true when it skipped any.
    bool skip_counted_loop(const TimedBlock& block);

    const TimedBlock& timed_block(std::uint32_t address, std::uint32_t size);
    // Ends the active block: at its full cost (the successor at next_pc tells
    // whether a final conditional branch was taken), or cut short after
    // `executed` of its instructions by a breakpoint or an abort.
    void finish_block(std::uint32_t next_pc);
    void cut_block(std::uint32_t executed);
    void end_block_after(std::uint32_t instruction);
    // The emulator stopped with PC here: inside the active block it ran only
    // the instructions before PC.
    void end_block_at(std::uint32_t pc);   // it trapped: its cycles count
    std::optional<Transfer> locate_transfer(std::uint32_t address, bool write);
    bool take_interrupt(std::uint32_t next_pc);
    void enter_exception(ArmException kind, std::uint32_t from);
    void data_abort(std::uint32_t address, bool write);
    void advance_to(Cycles t);
    void halt(StopReason reason);
    // A resuming run passes the breakpoint and watchpoints of its first
    // instruction: the stop there has been seen.
    RunResult run(bool resuming = true);

    static void watch_hook(uc_engine*, uc_mem_type type, std::uint64_t address, int size,
                           std::int64_t value, void* cpu);
    void on_watched_access(std::uint32_t address, unsigned size, bool write);
    // After the emulator stopped at a watched access: PC back at the
    // instruction and a write it made undone.
    void settle_watch_stop();

    std::uint32_t banked(Mode m, unsigned n) const;
    void set_banked(Mode m, unsigned n, std::uint32_t value);

    uc_engine* uc_;
    TimeBase& time_;
    BlockTimingCache blocks_;
    CycleTiming flash_timing_;
    std::uint32_t flash_base_ = 0, flash_size_ = 0;
    ActiveBlock active_;
    std::vector<uc_hook> hooks_;
    std::set<std::uint32_t> breakpoints_;
    std::vector<ExceptionListener> listeners_;
    std::uint64_t instructions_ = 0;
    bool irq_ = false;
    bool fiq_ = false;
    std::atomic<bool> stop_requested_ = false;
    static_assert(std::atomic<bool>::is_always_lock_free);
    bool skip_loops_ = true;
    std::uint64_t passes_skipped_ = 0;
    bool calling_ = false;
    bool first_block_ = false;
    // A breakpoint inside a block: the run goes on with uc_emu_start's
    // `until` set to it, which stops the emulator right there.
    std::optional<std::uint32_t> run_to_;
    bool split_pending_ = false;
    std::optional<std::uint32_t> restart_at_;        // vector, after an abort ended uc_emu_start
    std::optional<StopReason> stop_reason_;
    struct WatchHook {
        DataWatch watch;
        uc_hook hook;
    };
    std::vector<WatchHook> watch_hooks_;
    std::optional<WatchHit> watch_hit_;
    struct WatchStop {
        std::uint32_t instruction;
        std::uint32_t address;               // of a write to take back
        std::vector<std::uint8_t> old_bytes; // empty for a read
    };
    std::optional<WatchStop> watch_stop_;
    // Where and when the current run resumed: the instruction there, on its
    // first execution, passes watchpoints.
    std::optional<std::uint32_t> resumed_pc_;
    Cycles resumed_time_ = 0;
    bool stepping_ = false;
    std::string error_;
    Cycles limit_ = 0;
};

} // namespace sim
