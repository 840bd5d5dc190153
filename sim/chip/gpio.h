// The pins of the LPC2148's two GPIO ports and what drives them: per pin a
// direction and an output latch, which the chip's register blocks set, and
// the level the board's circuit drives from outside. The pin state lives
// here alone, so that every register block reaching the ports (the legacy
// APB registers, and the fast GPIO block once it is modelled) drives the
// same pins, and every part sees them through the same handles.
//
// Not modelled: pin function selection (every pin is GPIO, as after reset),
// and the fact that only P1.16-P1.31 are bonded out on port 1: all 32 bits
// of both ports behave alike.
#pragma once

#include "listeners.h"
#include "pin.h"

#include <array>
#include <cstdint>

namespace sim {

class Gpio {
public:
    static constexpr int kPorts = 2;
    static constexpr int kPinsPerPort = 32;

    // A handle on one pin; throws std::out_of_range for a pin the chip does
    // not have. Handles stay valid as long as the Gpio.
    Pin pin(int port, int number) { return Pin(*this, port, number); }

    // The register blocks' side, a port at a time (port 0 or 1). Reset
    // makes every pin an input with its latch bit 0.
    std::uint32_t direction(int port) const { return ports_[port].dir; }   // 1: output
    std::uint32_t latch(int port) const { return ports_[port].latch; }
    std::uint32_t levels(int port) const { return ports_[port].levels(); }
    void set_direction(int port, std::uint32_t dir);
    void set_latch(int port, std::uint32_t latch);

private:
    friend class Pin;

    struct Port {
        std::uint32_t dir = 0;        // 1: output
        std::uint32_t latch = 0;      // the output latch
        std::uint32_t external = 0;   // levels the board drives onto the pins
        std::uint32_t levels() const { return (latch & dir) | (external & ~dir); }
    };

    // Tells the listeners of every pin of the port whose level is no longer
    // what it was in `before`.
    void tell_changes(int port, std::uint32_t before);

    std::array<Port, kPorts> ports_{};
    std::array<std::array<Listeners<bool>, kPinsPerPort>, kPorts> listeners_{};
};

} // namespace sim
