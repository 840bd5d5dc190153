// The board in the terminal, at its own speed: the display, the heartbeat
// lamp and the three buttons, worked from the keyboard.
#pragma once

#include "session.h"

#include <string_view>

namespace sim::app {

// Until q (or --for of virtual time, if given). Returns the exit status.
int run_interactive(Session& session);

// The keys of the view, one a line: the keys, then what they do.
std::string_view key_help();

} // namespace sim::app
