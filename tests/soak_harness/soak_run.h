// A soak of the firmware: power-up after power-up of the board, the RTC
// keeping its time across them as its battery does, a random person at the
// buttons, and every invariant of BoardInvariants watched all the way.
#pragma once

#include "board_invariants.h"
#include "elf_loader.h"

#include <cstdint>

namespace soak {

struct SoakSettings {
    std::uint64_t seed = 1;
    double virtual_seconds = 180;
    double shortest_power_up_s = 20;   // how long the board stays powered
    double longest_power_up_s = 90;
    double longest_idle_s = 20;
    bool skip_loops = true;
};

struct SoakFigures {
    double virtual_seconds = 0;
    std::uint64_t power_ups = 0;
    std::uint64_t presses = 0;
    std::uint64_t instructions = 0;
    std::uint64_t passes_skipped = 0;
    BoardInvariants::Findings findings;
};

// The long soak (make soak): 24 virtual hours of power-ups from ten
// minutes to four hours, with idle stretches of up to ten minutes.
SoakSettings long_soak_settings();

SoakFigures run_soak(const sim::ElfImage& image, const SoakSettings& settings);

} // namespace soak
