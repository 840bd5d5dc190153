#include "interactive.h"

#include "display_frames.h"
#include "heartbeat_lamp.h"
#include "run_report.h"
#include "terminal.h"
#include "wall_pacer.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

namespace sim::app {

namespace {

using Clock = WallPacer::Clock;

constexpr int kFrameMs = 33;                  // the view is redrawn about 30 times a second
constexpr auto kMaxLag = std::chrono::milliseconds(250);
constexpr auto kFastSlice = std::chrono::milliseconds(30);   // of wall time between redraws
constexpr std::uint64_t kFastStepNs = 5'000'000;             // virtual time run at a go
constexpr int kCtrlC = 3;                     // raw mode: ^C arrives as a key

enum class Press { Tap, Toggle };

struct KeyBinding {
    int key;
    ButtonId button;
    Press press;
};

constexpr KeyBinding kKeys[] = {
    {'i', ButtonId::Inc, Press::Tap},    {'d', ButtonId::Dec, Press::Tap},
    {'s', ButtonId::Select, Press::Tap}, {'I', ButtonId::Inc, Press::Toggle},
    {'D', ButtonId::Dec, Press::Toggle}, {'S', ButtonId::Select, Press::Toggle},
};

// What the keys do, as --help lists them.
constexpr const char* kKeyHelp =
    "  i, d, s   tap INC, DEC or select: pressed for 200 ms of virtual time\n"
    "  I, D, S   hold the button down; the same key again releases it\n"
    "  q         quit; the terminal is left as it was\n";

// Applies a key to the board; false when the key asks to quit.
bool handle_key(Board& board, int key)
{
    if (key == 'q' || key == 'Q' || key == kCtrlC)
        return false;
    for (const KeyBinding& k : kKeys) {
        if (k.key != key)
            continue;
        Button& button = board.button(k.button);
        if (k.press == Press::Tap)
            button.tap(board.time().from_ns(kTapLengthNs));
        else if (button.pressed())
            button.release();
        else
            button.press();
    }
    return true;
}

std::string title(const CliOptions& options, const TimeBase& time)
{
    char clock[32];
    std::snprintf(clock, sizeof clock, " at %g MHz", time.hz() / 1e6);
    return std::filesystem::path(options.elf_path).filename().string() + clock;
}

// Moves the board on to where the wall clock says it should be by now, or
// as far as a slice of wall time allows when running fast.
RunResult advance(Board& board, WallPacer& pacer, bool fast, Cycles end)
{
    TimeBase& time = board.time();
    RunResult result;
    result.reason = StopReason::TimeReached;
    if (!fast) {
        Cycles target = std::min(end, pacer.target(Clock::now(), time.now()));
        return target > time.now() ? board.run_until(target) : result;
    }
    const Cycles step = time.from_ns(kFastStepNs);
    for (auto until = Clock::now() + kFastSlice;
         result.reason == StopReason::TimeReached && Clock::now() < until && time.now() < end;)
        result = board.run_until(std::min(end, time.now() + step));
    return result;
}

} // namespace

std::string_view key_help() { return kKeyHelp; }

int run_interactive(Session& session)
{
    Board& board = session.board();
    TimeBase& time = board.time();
    const CliOptions& options = session.options();
    const Cycles end = session.end();

    DisplayFrames frames(board, {});
    HeartbeatLamp lamp(board.pin(wire(HeartbeatProbe{})), time);
    WallPacer pacer(time.hz(), kMaxLag);
    Panel panel;
    panel.title = title(options, time);
    RunResult result;
    result.reason = StopReason::TimeReached;
    {
        Terminal terminal;
        pacer.start(Clock::now(), time.now());
        bool running = true;
        while (running && !session.ending() && time.now() < end && result.reason == StopReason::TimeReached) {
            panel.display = frames.last();
            panel.lamp_lit = lamp.look();
            panel.heartbeat_hz = lamp.rate_hz();
            for (std::size_t i = 0; i < kAllButtons.size(); ++i)
                panel.pressed[i] = board.button(kAllButtons[i]).pressed();
            panel.seconds = time.to_seconds(time.now());
            panel.rtc = board.rtc().time();
            panel.pace = options.fast ? "fast" : pacer.fell_behind() ? "behind real time" : "real time";
            panel.violations = violations_summary(board);
            terminal.draw(panel);

            for (int key = terminal.key(options.fast ? 0 : kFrameMs); key >= 0 && running; key = terminal.key(0))
                running = handle_key(board, key);
            result = advance(board, pacer, options.fast, end);
            // The probe's record would grow for ever; the lamp keeps what the view needs.
            board.heartbeat().clear();
        }
    }
    std::cerr << "lpc2148-sim: stopped after " << time.to_seconds(time.now()) << " s of virtual time\n";
    return session.conclude(result, std::cerr);
}

} // namespace sim::app
