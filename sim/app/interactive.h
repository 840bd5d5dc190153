// The board in the terminal, at its own speed: the display, the heartbeat
// lamp and the three buttons, worked from the keyboard.
#pragma once

#include "session.h"

namespace sim::app {

// Until q (or --for of virtual time, if given). Returns the exit status.
int run_interactive(Session& session);

} // namespace sim::app
