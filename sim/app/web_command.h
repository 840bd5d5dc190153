// What a page asks of the board: one command a request, as a short line of
// text ("press inc", "tap select", "reset select", "speed 0.5"). A line that
// is not exactly one of these is refused whole, so a bad request changes
// nothing.
#pragma once

#include "button_id.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace sim::app {

// The longest command line taken; a longer request is refused unread.
constexpr std::size_t kMaxWebCommandBytes = 64;
// The pace a page may ask for, as a multiple of the board's real speed.
constexpr double kMinSpeed = 0.01;
constexpr double kMaxSpeed = 100;

struct WebCommand {
    enum class Kind {
        Press,           // hold the button down
        Release,         // let it go
        Tap,             // press it for a tap's length of virtual time
        Reset,           // power the board off and on again
        ResetSelect,     // the same with select held through power-up
        Pause,
        Resume,
        Speed,           // virtual time paced at `speed` times the wall clock
    };
    Kind kind{};
    ButtonId button{};   // Press, Release, Tap
    double speed = 1;    // Speed
    bool operator==(const WebCommand&) const = default;
};

// The command, or why the line is none (one short sentence).
std::variant<WebCommand, std::string> parse_web_command(std::string_view line);

} // namespace sim::app
