// A bare LPC2148 core with its memory map and nothing attached, for running
// a few hand-assembled instruction words.
#pragma once

#include "bus.h"
#include "cpu.h"
#include "memory_map.h"
#include "time_base.h"
#include "unicorn_engine.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace sim::testing {

constexpr std::uint32_t kBranchToSelf = 0xEAFFFFFE;   // b .
constexpr std::uint32_t kCode = 0x100;                // test programs start here
constexpr std::uint32_t kStackTop = 0x40008000;

class CoreTest : public ::testing::Test {
protected:
    CoreTest()
    {
        memory.set_access_clock(
            [this](std::uint32_t address, bool write) { cpu.clock_peripheral_access(address, write); });
        // Every vector holds "b .", so a handler entered stays at its vector.
        std::vector<std::uint32_t> vectors(8, kBranchToSelf);
        memory.write_words(0, vectors);
        cpu.set_reg(13, kStackTop);
        cpu.set_pc(kCode);
    }

    void program(std::initializer_list<std::uint32_t> words, std::uint32_t at = kCode)
    {
        memory.write_words(at, std::vector<std::uint32_t>(words));
    }

    TimeBase time;
    BusTrace trace;
    UnicornEngine engine;
    MemoryMap memory{engine, time, trace};
    Cpu cpu{engine, time};
};

} // namespace sim::testing
