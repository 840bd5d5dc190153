#include "button_id.h"

#include "user_text.h"

namespace sim {

std::string_view button_name(ButtonId id)
{
    switch (id) {
    case ButtonId::Inc: return "inc";
    case ButtonId::Dec: return "dec";
    case ButtonId::Select: return "select";
    }
    return "?";
}

std::optional<ButtonId> parse_button(std::string_view name)
{
    for (ButtonId id : kAllButtons)
        if (equals_ignoring_case(name, button_name(id)))
            return id;
    return std::nullopt;
}

} // namespace sim
