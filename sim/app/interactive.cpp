#include "interactive.h"

#include "board_gdb.h"
#include "display_frames.h"
#include "heartbeat_lamp.h"
#include "run_report.h"
#include "terminal.h"
#include "wall_pacer.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <vector>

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

std::string title(const CliOptions& options)
{
    char crystal[40];
    std::snprintf(crystal, sizeof crystal, ", %g MHz crystal", options.xtal_hz / 1e6);
    return std::filesystem::path(options.elf_path).filename().string() + crystal;
}

// Moves the board on, `run` answering how the run ended if it did.
using Run = std::function<std::optional<RunResult>(Cycles until)>;

// Moves the board on to where the wall clock says it should be by now, or
// as far as a slice of wall time allows when running fast.
std::optional<RunResult> advance(TimeBase& time, const Run& run, WallPacer& pacer, bool fast, Cycles end)
{
    if (!fast) {
        Cycles target = std::min(end, pacer.target(Clock::now()));
        return target > time.now() ? run(target) : std::nullopt;
    }
    const Cycles step = time.from_ns(kFastStepNs);
    std::optional<RunResult> stopped;
    for (auto until = Clock::now() + kFastSlice; !stopped && Clock::now() < until && time.now() < end;) {
        const Cycles before = time.now();
        stopped = run(std::min(end, time.now() + step));
        if (time.now() == before)
            break;   // held by the debugger
    }
    return stopped;
}

const char* pace(bool fast, const WallPacer& pacer)
{
    return fast ? "fast" : pacer.fell_behind() ? "behind real time" : "real time";
}

std::string debugger_line(const BoardGdb& gdb)
{
    return "gdb 127.0.0.1:" + std::to_string(gdb.port()) + ": " + std::string(gdb.state());
}

} // namespace

std::string_view key_help() { return kKeyHelp; }

int run_interactive(Session& session)
{
    Board& board = session.board();
    TimeBase& time = board.time();
    const CliOptions& options = session.options();
    const Cycles end = session.end();

    // What the debugger's session says waits until the view is gone.
    std::vector<std::string> said;
    std::optional<BoardGdb> gdb;
    if (GdbListener* listener = session.gdb_listener())
        gdb.emplace(board, *listener, [&](const std::string& line) { said.push_back(line); });
    const Run run = [&](Cycles until) -> std::optional<RunResult> {
        if (gdb)
            return gdb->advance(until);
        RunResult r = board.run_until(until);
        return r.reason == StopReason::TimeReached ? std::nullopt : std::optional(r);
    };

    DisplayFrames frames(board, {});
    HeartbeatLamp lamp(board.pin(wire(HeartbeatProbe{})), time);
    WallPacer pacer(time, kMaxLag);
    Panel panel;
    panel.title = title(options);
    std::optional<RunResult> stopped;
    {
        Terminal terminal;
        pacer.start(Clock::now());
        bool running = true;
        while (running && !session.ending() && time.now() < end && !stopped && !(gdb && gdb->killed())) {
            const bool held = gdb && gdb->holds_board();
            panel.display = frames.last();
            panel.lamp_lit = lamp.look();
            panel.heartbeat_hz = lamp.rate_hz();
            for (std::size_t i = 0; i < kAllButtons.size(); ++i)
                panel.pressed[i] = board.button(kAllButtons[i]).pressed();
            panel.seconds = time.to_seconds(time.now());
            panel.rtc = board.rtc().time();
            panel.pace = held ? "halted" : pace(options.fast, pacer);
            panel.violations = violations_summary(board);
            panel.clocks = clocks_summary(board);
            panel.debugger = gdb ? debugger_line(*gdb) : "";
            terminal.draw(panel);

            int wait_ms = options.fast && !held ? 0 : kFrameMs;
            if (gdb) {
                gdb->serve(wait_ms, STDIN_FILENO);
                wait_ms = 0;
            }
            for (int key = terminal.key(wait_ms); key >= 0 && running; key = terminal.key(0))
                running = handle_key(board, key);
            if (gdb && gdb->holds_board())
                // Resumed, the board goes on from here at its pace, with no
                // rush to make up for the time it stood.
                pacer.start(Clock::now());
            else
                stopped = advance(time, run, pacer, options.fast, end);
            // The probe's record would grow for ever; the lamp keeps what the view needs.
            board.heartbeat().clear();
        }
    }
    for (const std::string& line : said)
        std::cerr << line << '\n';
    std::cerr << "lpc2148-sim: stopped after " << time.to_seconds(time.now()) << " s of virtual time\n";
    const int status = session.conclude(stopped.value_or(session.left_loop()), std::cerr);
    if (gdb)
        gdb->end_of_run(status);
    return status;
}

} // namespace sim::app
