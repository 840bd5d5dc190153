// What the terminal shows of the board at one moment: the display as a
// person sees it, the heartbeat lamp, the three buttons and a status line.
#pragma once

#include "button_id.h"
#include "display_frames.h"
#include "rtc.h"

#include <array>
#include <optional>
#include <string>

namespace sim::app {

struct Panel {
    std::string title;
    DisplayFrame display;
    bool lamp_lit = false;
    std::optional<double> heartbeat_hz;
    std::array<bool, kAllButtons.size()> pressed{};   // in the order of kAllButtons
    double seconds = 0;                               // virtual time
    Rtc::Time rtc;
    std::string pace;                                 // "real time", "fast", ...
    std::string clocks;                               // CCLK, PCLK and the MAM as the firmware set them
    std::string violations;                           // the display module's violations, short
    std::string debugger;                             // with --gdb: its port and the board's state
};

// What one character cell shows in a terminal: the A00 ROM's character
// where the terminal can draw it in one column, else a stand-in marked as
// such (a '?' for a character, the number for a CGRAM code).
struct TerminalGlyph {
    std::string text;
    bool stand_in = false;
};
TerminalGlyph terminal_glyph(std::uint8_t code, bool utf8_terminal);

} // namespace sim::app
