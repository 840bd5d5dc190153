// Button events for a headless run, from a script file (one event a line:
// "<time> <button> <press|release|tap>", '#' starts a comment) or from
// options ("--press 2s:inc"). A tap is a press and, 200 ms later, a release:
// long enough for the firmware's debounce, short of any hold behaviour.
#pragma once

#include "button_id.h"

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

enum class ButtonAction { Press, Release };

struct ButtonEvent {
    std::uint64_t at_ns = 0;
    ButtonId button = ButtonId::Inc;
    ButtonAction action = ButtonAction::Press;
    bool operator==(const ButtonEvent&) const = default;
};

constexpr std::uint64_t kTapLengthNs = 200'000'000;

// What went wrong and where: "script.txt:3: unknown button 'foo'".
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Events sorted by time; events at the same time keep the script's order.
// `source` names the input in messages.
std::vector<ButtonEvent> parse_button_script(std::istream& in, std::string_view source);
std::vector<ButtonEvent> load_button_script(const std::string& path);

// One option value "<time>:<button>" for the verb "press", "release" or
// "tap"; throws std::invalid_argument without a location.
std::vector<ButtonEvent> parse_inline_events(std::string_view verb, std::string_view value);

// Both lists as one, by time; at equal times `first`'s events come first.
std::vector<ButtonEvent> merge_by_time(std::vector<ButtonEvent> first,
                                       const std::vector<ButtonEvent>& second);

std::string describe(const ButtonEvent& e);   // "1.5s select press"

} // namespace sim
