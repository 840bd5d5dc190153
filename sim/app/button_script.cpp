#include "button_script.h"

#include "duration.h"
#include "user_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace sim {

namespace {

std::vector<ButtonEvent> events_for(std::uint64_t at_ns, std::string_view button_word,
                                    std::string_view verb)
{
    auto button = parse_button(button_word);
    if (!button)
        throw std::invalid_argument("unknown button " + quoted(button_word) +
                                    " (inc, dec or select)");
    if (equals_ignoring_case(verb, "press"))
        return {{at_ns, *button, ButtonAction::Press}};
    if (equals_ignoring_case(verb, "release"))
        return {{at_ns, *button, ButtonAction::Release}};
    if (equals_ignoring_case(verb, "tap")) {
        if (at_ns > UINT64_MAX - kTapLengthNs)
            throw std::invalid_argument("tap at " + format_duration(at_ns) + " ends too late");
        return {{at_ns, *button, ButtonAction::Press},
                {at_ns + kTapLengthNs, *button, ButtonAction::Release}};
    }
    throw std::invalid_argument("unknown action " + quoted(verb) + " (press, release or tap)");
}

void sort_by_time(std::vector<ButtonEvent>& events)
{
    std::ranges::stable_sort(events, {}, &ButtonEvent::at_ns);
}

std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (true) {
        pos = line.find_first_not_of(" \t\r", pos);
        if (pos == std::string_view::npos)
            return out;
        std::size_t end = std::min(line.find_first_of(" \t\r", pos), line.size());
        out.push_back(line.substr(pos, end - pos));
        pos = end;
    }
}

} // namespace

std::vector<ButtonEvent> parse_button_script(std::istream& in, std::string_view source)
{
    std::vector<ButtonEvent> events;
    std::string line;
    for (unsigned number = 1; std::getline(in, line); ++number) {
        std::string_view text = line;
        text = text.substr(0, text.find('#'));
        auto w = words(text);
        if (w.empty())
            continue;
        try {
            if (w.size() != 3)
                throw std::invalid_argument("expected '<time> <button> <press|release|tap>', got " +
                                            quoted(text.substr(text.find_first_not_of(" \t"))));
            auto more = events_for(parse_duration_ns(w[0]), w[1], w[2]);
            events.insert(events.end(), more.begin(), more.end());
        } catch (const std::invalid_argument& e) {
            throw ScriptError(std::string(source) + ":" + std::to_string(number) + ": " + e.what());
        }
    }
    sort_by_time(events);
    return events;
}

std::vector<ButtonEvent> load_button_script(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw ScriptError(path + ": cannot read: " + std::strerror(errno));
    return parse_button_script(file, path);
}

std::vector<ButtonEvent> parse_inline_events(std::string_view verb, std::string_view value)
{
    auto colon = value.find(':');
    if (colon == std::string_view::npos)
        throw std::invalid_argument("expected '<time>:<button>', got " + quoted(value));
    return events_for(parse_duration_ns(value.substr(0, colon)), value.substr(colon + 1), verb);
}

std::vector<ButtonEvent> merge_by_time(std::vector<ButtonEvent> first,
                                       const std::vector<ButtonEvent>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    sort_by_time(first);
    return first;
}

std::string describe(const ButtonEvent& e)
{
    return format_duration(e.at_ns) + " " + std::string(button_name(e.button)) +
           (e.action == ButtonAction::Press ? " press" : " release");
}

} // namespace sim
