// A person at the board pressing buttons at random, repeatably from a seed:
// any button, held for any time from a touch too short to be seen to many
// seconds, the next press often coming while one is still held. Left alone
// in the main loop the clock runs for a while; a banner, a page of the
// reading text or the clock dialog gets the next press sooner.
#pragma once

#include "board.h"
#include "legal_screens.h"
#include "random_source.h"

#include <cstdint>
#include <optional>

namespace soak {

class ButtonMonkey {
public:
    // `longest_idle_s`: the longest the main loop is left alone.
    ButtonMonkey(std::uint64_t seed, double longest_idle_s);

    // How long select is held from power-up: at every other power-up, for
    // a random time, so that some open the clock dialog and some just miss
    // it; 0 at the others.
    double select_at_power_up();
    // Presses a button now, for a random time.
    void press(sim::Board& board);
    // Seconds until the next press, for what the screen shows once the
    // firmware has answered the last one.
    double wait_for(std::optional<Screen> shown);

    std::uint64_t presses() const { return presses_; }

private:
    double hold_length();

    RandomSource random_;
    double longest_idle_s_;
    std::uint64_t presses_ = 0;
    std::uint64_t power_ups_ = 0;
};

} // namespace soak
