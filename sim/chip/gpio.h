// The LPC2148's legacy GPIO block (IO0*/IO1* registers on the APB): per port a
// direction register, an output latch written through SET, CLR and PIN, and
// PIN reading back the levels on the pins.
//
// Not modelled: the fast GPIO block (FIO*), pin function selection (every pin
// is GPIO, as after reset), and the fact that only P1.16-P1.31 are bonded out
// on port 1: all 32 bits of both ports behave alike.
#pragma once

#include "bus.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace sim {

class Gpio : public BusDevice {
public:
    static constexpr int kPorts = 2;
    static constexpr int kPinsPerPort = 32;

    using PinListener = std::function<void(bool level)>;

    std::string name() const override { return "GPIO"; }
    AccessFault read(std::uint32_t offset, unsigned width, std::uint32_t& value) override;
    AccessFault write(std::uint32_t offset, unsigned width, std::uint32_t value) override;

    // The level the pin carries: the output latch when the pin is an output,
    // otherwise what the board's circuit drives onto it.
    bool pin_level(int port, int pin) const;

    // The board's circuit on a pin (a button and its pull-up, say). A pin that
    // nothing drives floats; the model reads a floating input as 0, so
    // firmware that relies on an input nobody wired sees a stuck-low pin.
    void drive_external(int port, int pin, bool level);

    // Called, synchronously, whenever the level the pin carries changes: by
    // the latch, by the direction or by the external drive. Parts connect to
    // the chip only this way, and live as long as the GPIO they are wired to.
    void on_pin_change(int port, int pin, PinListener listener);

private:
    struct Port {
        std::uint32_t dir = 0;        // 1: output; reset makes every pin an input
        std::uint32_t latch = 0;      // output latch, reset 0
        std::uint32_t external = 0;   // levels the board drives onto the pins
        std::uint32_t levels() const { return (latch & dir) | (external & ~dir); }
    };

    // Applies a change to one port's state and tells the listeners of every
    // pin whose level it changed.
    void update(int port, const std::function<void(Port&)>& change);

    std::array<Port, kPorts> ports_{};
    std::array<std::array<std::vector<PinListener>, kPinsPerPort>, kPorts> listeners_{};
};

} // namespace sim
