// lpc2148-sim: the firmware image on the simulated board, in the terminal
// or headless.
#pragma once

namespace sim::app {

// The whole program; returns its exit status (0 done, 1 the simulated CPU
// could not go on, 2 bad options or input files).
int run_program(int argc, const char* const* argv);

} // namespace sim::app
