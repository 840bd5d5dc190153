// The display driver as a logic analyser on port 1 sees it: each register
// write of a firmware call, and the gaps between writes measured against the
// driver's own busy waits.
#pragma once

#include "lpc2148_map.h"
#include "support/firmware_test.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace display_driver_test {

using firmware_test::Cycles;
using Signal = sim::Hd44780::Signal;

using sim::lpc2148::IO1CLR;
using sim::lpc2148::IO1DIR;
using sim::lpc2148::IO1SET;

// The port-1 pin of a display signal, from the board's wiring.
int pin(Signal line);

// The pause a write is followed by: none, or one of the driver's waits.
enum class Wait { None, Lcd, Msx1, Msx2, Msx15 };

// One register write and what comes after it.
struct Step {
    std::uint32_t address;
    std::uint32_t value;
    Wait then = Wait::None;
    bool operator==(const Step&) const = default;
};

// The write that drives one line: its bit to IO1SET or IO1CLR.
Step drive(Signal line, bool level, Wait then = Wait::None);
// The 13 writes that carry one byte: E low, the high nibble D4 to D7, E
// pulsed, the low nibble, E pulsed; the four waits around the E edges, and
// no wait after the last fall.
std::vector<Step> byte_steps(std::uint8_t n);

class DriverTest : public firmware_test::FirmwareTest {
protected:
    // Cycles that the wait takes on this board, measured by calling the
    // driver's delay function.
    Cycles wait_cycles(Wait w);

    // The call's accesses are exactly `want`: each a 32-bit write of that
    // value to that register, each gap at least the wait that the step names
    // and longer than it by no more than a few instructions, and the call
    // returning that way after the last write.
    void expect_steps(const CallRecord& call, const std::vector<Step>& want);

    // record_call() with the display module's record of taken bytes and of
    // violations started afresh, so that both tell of this call alone.
    CallRecord watch_call(const std::string& symbol, std::array<std::uint32_t, 4> args = {});

    // Places a zero-terminated text in free RAM and returns its address.
    std::uint32_t put_text(const std::string& text);

    bool level(Signal line) { return board().pin(sim::wire(line)).level(); }

private:
    std::map<Wait, Cycles> measured_;
};

} // namespace display_driver_test
