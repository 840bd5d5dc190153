#include "cli_options.h"

#include "duration.h"
#include "scaled_decimal.h"
#include "user_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <set>

namespace sim {

namespace {

std::uint32_t parse_clock_hz(std::string_view text)
{
    static constexpr std::array<UnitScale, 4> units{{
        {"", 1}, {"Hz", 1}, {"kHz", 1'000}, {"MHz", 1'000'000}}};
    std::uint64_t hz = parse_scaled_decimal(text, units, "clock");
    if (hz == 0 || hz > kMaxClockHz)
        throw std::invalid_argument("bad clock " + quoted(text) + ": expected 1 Hz to 100 MHz");
    return std::uint32_t(hz);
}

std::uint32_t parse_ram_fill(std::string_view text)
{
    std::string_view digits = text.substr(std::min<std::size_t>(2, text.size()));
    if (!(text.starts_with("0x") || text.starts_with("0X")) ||
        (digits.size() != 2 && digits.size() != 8) ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
        throw std::invalid_argument("bad RAM fill " + quoted(text) +
                                    ": expected 0x and 2 hex digits (a byte) or 8 (a word)");
    std::uint32_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    return digits.size() == 2 ? value * 0x01010101u : value;
}

enum class Takes { Nothing, Value, Values };

struct Option {
    std::string_view name;
    Takes takes;
    // Flags get an empty value.
    void (*apply)(CliOptions&, std::string_view);
};

void add_events(CliOptions& o, std::string_view verb, std::string_view value)
{
    o.button_events = merge_by_time(std::move(o.button_events), parse_inline_events(verb, value));
}

using O = CliOptions&;
using V = std::string_view;

constexpr Option kOptions[] = {
    {"--help", Takes::Nothing, [](O o, V) { o.help = true; }},
    {"--headless", Takes::Nothing, [](O o, V) { o.headless = true; }},
    {"--fast", Takes::Nothing, [](O o, V) { o.fast = true; }},
    {"--hold-select", Takes::Nothing, [](O o, V) { o.hold_select = true; }},
    {"--for", Takes::Value, [](O o, V v) { o.run_for_ns = parse_duration_ns(v); }},
    {"--script", Takes::Value, [](O o, V v) { o.script_path = std::string(v); }},
    {"--press", Takes::Values, [](O o, V v) { add_events(o, "press", v); }},
    {"--release", Takes::Values, [](O o, V v) { add_events(o, "release", v); }},
    {"--tap", Takes::Values, [](O o, V v) { add_events(o, "tap", v); }},
    {"--png", Takes::Value, [](O o, V v) { o.png_path = std::string(v); }},
    {"--png-scale", Takes::Value, [](O o, V v) { o.png_scale = parse_unsigned(v, 1, 16, "scale"); }},
    {"--vcd", Takes::Value, [](O o, V v) { o.vcd_path = std::string(v); }},
    {"--trace", Takes::Value, [](O o, V v) { o.trace_path = std::string(v); }},
    {"--rtc", Takes::Value,
     [](O o, V v) { o.rtc_start = v == "now" ? std::nullopt : std::optional(parse_time_of_day(v)); }},
    {"--clock-hz", Takes::Value, [](O o, V v) { o.clock_hz = parse_clock_hz(v); }},
    {"--ram-fill", Takes::Value, [](O o, V v) { o.ram_fill = parse_ram_fill(v); }},
    {"--gdb", Takes::Value,
     [](O o, V v) { o.gdb_port = std::uint16_t(parse_unsigned(v, 1, 65535, "port")); }},
};

const Option* find_option(std::string_view name)
{
    if (name == "-h")
        name = "--help";
    for (const auto& option : kOptions)
        if (option.name == name)
            return &option;
    return nullptr;
}

} // namespace

CliOptions parse_cli(std::span<const std::string_view> args)
{
    CliOptions options;
    std::set<std::string_view> seen;
    bool only_paths = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (only_paths || arg.size() < 2 || arg[0] != '-') {
            if (!options.elf_path.empty())
                throw UsageError("more than one program given: " + quoted(options.elf_path) +
                                 " and " + quoted(arg));
            options.elf_path = std::string(arg);
            continue;
        }
        if (arg == "--") {
            only_paths = true;
            continue;
        }
        std::string_view name = arg.substr(0, arg.find('='));
        std::optional<std::string_view> inline_value;
        if (name.size() < arg.size())
            inline_value = arg.substr(name.size() + 1);

        const Option* option = find_option(name);
        if (!option)
            throw UsageError("unknown option " + quoted(name) + " (see --help)");
        if (option->takes != Takes::Values && !seen.insert(option->name).second)
            throw UsageError(std::string(option->name) + " given twice");
        if (option->takes == Takes::Nothing) {
            if (inline_value)
                throw UsageError(std::string(option->name) + " takes no value");
            option->apply(options, {});
            continue;
        }
        std::string_view value;
        if (inline_value)
            value = *inline_value;
        else if (i + 1 < args.size())
            value = args[++i];
        else
            throw UsageError(std::string(option->name) + " needs a value");
        try {
            option->apply(options, value);
        } catch (const std::invalid_argument& e) {
            throw UsageError(std::string(option->name) + ": " + e.what());
        }
    }
    if (options.elf_path.empty() && !options.help)
        throw UsageError("no program given: lpc2148-sim [options] program.elf (see --help)");
    return options;
}

CliOptions parse_cli(int argc, const char* const* argv)
{
    std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return parse_cli(args);
}

std::string usage_text(std::string_view program)
{
    return "usage: " + std::string(program) + R"( [options] program.elf

Runs a firmware image for the LPC2148 clock board on the simulated board.
Interactive when stdout is a terminal, headless otherwise or with --headless.

Durations take a unit: ns, us, ms, s, m, h (e.g. 250ms, 1.5s, 2m).
Button events are <time>:<button>, buttons inc, dec, select.

  -h, --help            this text
      --headless        no terminal view: print each new display frame with its time
      --for DURATION    virtual time to run (headless default 10s; interactive: until q)
      --fast            interactive: run as fast as possible, not at the board's speed
      --press T:BUTTON  press a button at virtual time T (repeatable)
      --release T:BUTTON
                        release it (repeatable)
      --tap T:BUTTON    press at T, release 200ms later (repeatable)
      --script FILE     button events, one a line: <time> <button> <press|release|tap>,
                        '#' starts a comment
      --hold-select     select held down from power-up (opens the clock setting dialog)
      --rtc HH:MM:SS|now
                        time of day the RTC starts from (default now: the host's local time)
      --clock-hz FREQ   CCLK: a whole number of Hz, or with Hz, kHz or MHz (e.g. 12MHz,
                        14.7456MHz); 1 Hz to 100 MHz, default 12MHz
      --ram-fill 0xNN|0xNNNNNNNN
                        pattern the RAM holds at power-up: a byte repeated, or a word
      --png FILE        save the display's dot matrix as a PNG picture at the end
      --png-scale N     pixels per dot unit of that picture, 1 to 16 (default 3)
      --vcd FILE        pin changes as a VCD waveform
      --trace FILE      every peripheral access, one a line
      --gdb PORT        wait for a GDB connection on this TCP port
      --                everything after is the program path

Exit status: 0 done, 2 bad options or input files.
)";
}

} // namespace sim
