#include "web_command.h"

#include "user_text.h"

#include <charconv>
#include <cmath>

namespace sim::app {

namespace {

using Kind = WebCommand::Kind;

struct Word {
    std::string_view text;
    Kind kind;
};

constexpr Word kButtonWords[] = {{"press", Kind::Press}, {"release", Kind::Release}, {"tap", Kind::Tap}};
constexpr Word kBareWords[] = {{"reset", Kind::Reset}, {"pause", Kind::Pause}, {"resume", Kind::Resume}};

// A plain decimal number: digits with at most one point, nothing else
// (no sign, exponent, "inf" or "nan").
std::optional<double> plain_decimal(std::string_view text)
{
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos ||
        text.find('.') != text.rfind('.'))
        return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::variant<WebCommand, std::string> parse_web_command(std::string_view line)
{
    if (line.size() > kMaxWebCommandBytes)
        return std::string("a command is at most ") + std::to_string(kMaxWebCommandBytes) + " bytes";
    const std::size_t space = line.find(' ');
    const std::string_view verb = line.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    if (space != std::string_view::npos && rest.empty())
        return std::string("nothing after the space");

    for (const Word& w : kButtonWords) {
        if (verb != w.text)
            continue;
        const std::optional<ButtonId> button = parse_button(rest);
        if (rest.empty() || !button || rest != button_name(*button))
            return std::string(w.text) + " needs a button: inc, dec or select";
        return WebCommand{w.kind, *button};
    }
    if (verb == "reset" && rest == "select")
        return WebCommand{Kind::ResetSelect};
    for (const Word& w : kBareWords)
        if (verb == w.text)
            return rest.empty() ? std::variant<WebCommand, std::string>(WebCommand{w.kind})
                                : std::string(w.text) + " takes no argument";
    if (verb == "speed") {
        const std::optional<double> speed = plain_decimal(rest);
        if (!speed || !(*speed >= kMinSpeed && *speed <= kMaxSpeed))
            return std::string("speed needs a number from 0.01 to 100");
        return WebCommand{Kind::Speed, {}, *speed};
    }
    return "no command " + (verb.empty() ? std::string("(empty)") : sim::quoted(verb)) +
           ": press, release, tap, reset, pause, resume or speed";
}

} // namespace sim::app
