// A run of the core: how it ended (RunResult), and, while it goes on, what
// it was asked for and how far the block hook, the memory hooks and the run
// loop have got (RunState). Every run starts from a fresh RunState, so
// nothing of one run reaches into the next but what the core itself holds:
// registers, memory and time.
#pragma once

#include "debug_points.h"
#include "time_base.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

enum class StopReason { TimeReached, StopRequested, Breakpoint, Returned, Error, Watchpoint, Stepped };

struct RunResult {
    StopReason reason = StopReason::Error;
    std::uint32_t pc = 0;
    std::string error;              // for StopReason::Error: the emulator's message
    std::optional<WatchHit> watch;  // for StopReason::Watchpoint: what the instruction at pc was about to touch
};

std::string describe(const RunResult& r);

struct RunState {
    // What the caller asked for: the run ends once virtual time reaches
    // `limit`, or earlier:
    Cycles limit = 0;
    std::optional<std::uint32_t> stop_at;   // in front of this instruction (Breakpoint)
    bool stepping = false;                  // when a second block is about to start (Stepped)
    bool returns_at_sentinel = false;       // when call()'s function returns (Returned)
    // The caller has seen the stop at PC: a breakpoint and watchpoints at
    // the run's first instruction let it pass, on its first execution.
    bool resumes = false;

    static RunState ending_at(Cycles limit, bool resumes)
    {
        RunState run;
        run.limit = limit;
        run.resumes = resumes;
        return run;
    }

    // Where and when the run began.
    std::uint32_t start_pc = 0;
    Cycles start_time = 0;
    // The limit in real time, for a change of CCLK to move it to its new
    // cycle; and the changes the limit has taken in so far.
    std::uint64_t limit_ns = 0;
    std::size_t clock_changes = 0;
    // The next block the block hook sees is the one the run resumes at.
    bool resuming_block = false;

    // Blocks the block hook has met in this run (see Cpu::on_reaching).
    std::uint64_t blocks_begun = 0;
    // The block in front of which the block hook stopped the emulator: PC
    // goes back there. Unicorn 2.0.1 leaves PC as a code hook last synced
    // it, at an instruction of the block before, and a run resumed from
    // there would run that instruction twice.
    std::optional<std::uint32_t> halted_at;
    // A stop hook was added for the block about to run: the emulator
    // stopped in front of it, and the run loop runs it anew, translated
    // with the hook.
    bool rerun_block = false;
    // The instruction the emulator stopped in front of because the
    // simulator executes it itself (emulator_differences.h).
    std::optional<std::uint32_t> own_stop;
    // A vector, after an abort ended uc_emu_start; the run goes on there.
    std::optional<std::uint32_t> restart_at;

    // Stopped in the data hook, in front of the instruction whose access it
    // is (a watched one, a misaligned one): the emulator completes that one
    // access before it leaves, so the run puts PC back at the instruction
    // and takes back a write it made to memory.
    struct AccessStop {
        std::uint32_t instruction;
        std::uint32_t address;                 // of a write to take back
        std::vector<std::uint8_t> old_bytes;   // empty for a read
    };
    std::optional<AccessStop> access_stop;
    std::optional<WatchHit> watch_hit;

    std::optional<StopReason> reason;   // once something ended the run
    std::string error;
};

} // namespace sim
