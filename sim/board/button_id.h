// The board's three push buttons, by what the firmware uses them for.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace sim {

enum class ButtonId { Inc, Dec, Select };

constexpr std::array<ButtonId, 3> kAllButtons{ButtonId::Inc, ButtonId::Dec, ButtonId::Select};

// "inc", "dec", "select": the names used in scripts and options.
std::string_view button_name(ButtonId id);
// Case-insensitive; nullopt for any other word.
std::optional<ButtonId> parse_button(std::string_view name);

} // namespace sim
