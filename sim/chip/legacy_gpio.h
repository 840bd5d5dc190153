// The LPC2148's legacy GPIO registers (IO0*/IO1* on the APB): per port a
// direction register, an output latch written through SET, CLR and PIN, and
// PIN reading back the levels on the pins. They act on the pins of a Gpio.
//
// Not modelled: the fast GPIO block (FIO*) and the SCS bits that hand the
// ports over to it.
#pragma once

#include "bus.h"
#include "gpio.h"

namespace sim {

class LegacyGpio : public BusDevice {
public:
    explicit LegacyGpio(Gpio& pins) : pins_(pins) {}

    std::string name() const override { return "GPIO"; }
    AccessFault read(std::uint32_t offset, unsigned width, std::uint32_t& value) override;
    AccessFault write(std::uint32_t offset, unsigned width, std::uint32_t value) override;

private:
    Gpio& pins_;
};

} // namespace sim
