// Code hooks on single instructions: how a run stops in front of an
// instruction inside a translated block.
//
// Unicorn 2.0.1 can stop mid-block in two ways, and only this one costs
// nothing per stop. uc_emu_start's `until` is compiled into the code it
// translates, and after every run Unicorn drops the translation that ends
// there, so each stop made with it translates code anew; QEMU never gives a
// single translation's space back (only a flush of its whole 1 GiB buffer
// does), so a debugging session grew by about 0.35 KiB a stop. A code hook
// instead is called before each instruction in its range, in every block
// translated while it exists; a block translated before it does not call it
// until its translation is dropped. So a hook goes onto an instruction once,
// that instruction's translations are dropped once, and from then on the
// hook's callback decides at each pass whether the run stops there, with
// PC at that instruction and nothing of it done.
//
// Hooks stay while they may serve again; beyond kKept, the one used least
// recently goes. A hook's cost is a call at its instruction, and a look at
// every code hook there: a few nanoseconds each.
#pragma once

#include "unicorn_engine.h"

#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>

namespace sim {

class StopHooks {
public:
    static constexpr std::size_t kKept = 256;

    // Called, from inside the emulator, in front of an instruction that
    // has a hook.
    using Reached = std::function<void(std::uint32_t address)>;

    StopHooks(UnicornEngine& engine, Reached reached);
    ~StopHooks();
    StopHooks(const StopHooks&) = delete;
    StopHooks& operator=(const StopHooks&) = delete;

    // Puts a hook on the instruction at `address` unless it has one. True
    // when it was added: the emulator's translations of that instruction
    // are then dropped, so the block about to run must be translated anew
    // before it calls the hook.
    bool ensure(std::uint32_t address);

private:
    struct Hook {
        uc_hook handle;
        std::list<std::uint32_t>::iterator use;
    };
    static void code_hook(uc_engine*, std::uint64_t address, std::uint32_t size, void* hooks);

    UnicornEngine& engine_;
    Reached reached_;
    std::unordered_map<std::uint32_t, Hook> hooks_;
    std::list<std::uint32_t> by_use_;   // most recently ensured first
};

} // namespace sim
