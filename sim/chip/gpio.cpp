#include "gpio.h"

#include "lpc2148_map.h"

#include <stdexcept>
#include <string>

namespace sim {

namespace {

// Each port's registers, as offsets inside its window.
constexpr std::uint32_t IOPIN = lpc2148::IO0PIN - lpc2148::kGpioBase;   // pin levels; a write loads the output latch
constexpr std::uint32_t IOSET = lpc2148::IO0SET - lpc2148::kGpioBase;   // write: 1 bits set latch bits; read: the latch
constexpr std::uint32_t IODIR = lpc2148::IO0DIR - lpc2148::kGpioBase;   // 1: output
constexpr std::uint32_t IOCLR = lpc2148::IO0CLR - lpc2148::kGpioBase;   // write only: 1 bits clear latch bits
constexpr std::uint32_t kPortStride = lpc2148::kGpioPortStride;

void check_pin(int port, int pin)
{
    if (port < 0 || port >= Gpio::kPorts || pin < 0 || pin >= Gpio::kPinsPerPort)
        throw std::out_of_range("no pin P" + std::to_string(port) + "." + std::to_string(pin));
}

} // namespace

AccessFault Gpio::read(std::uint32_t offset, unsigned width, std::uint32_t& value)
{
    value = 0;
    const auto* reg = lpc2148::find_register(lpc2148::kGpioRegisters, lpc2148::kGpioBase + offset);
    if (AccessFault fault = check_access(reg, width, false); fault != AccessFault::None)
        return fault;
    const Port& p = ports_[offset / kPortStride];
    switch (offset % kPortStride) {
    case IOPIN: value = p.levels(); break;
    case IOSET: value = p.latch; break;
    case IODIR: value = p.dir; break;
    }
    return AccessFault::None;
}

AccessFault Gpio::write(std::uint32_t offset, unsigned width, std::uint32_t value)
{
    const auto* reg = lpc2148::find_register(lpc2148::kGpioRegisters, lpc2148::kGpioBase + offset);
    if (AccessFault fault = check_access(reg, width, true); fault != AccessFault::None)
        return fault;
    const int port = int(offset / kPortStride);
    switch (offset % kPortStride) {
    case IOPIN: update(port, [value](Port& p) { p.latch = value; }); break;
    case IOSET: update(port, [value](Port& p) { p.latch |= value; }); break;
    case IODIR: update(port, [value](Port& p) { p.dir = value; }); break;
    case IOCLR: update(port, [value](Port& p) { p.latch &= ~value; }); break;
    }
    return AccessFault::None;
}

bool Gpio::pin_level(int port, int pin) const
{
    check_pin(port, pin);
    return (ports_[port].levels() >> pin) & 1u;
}

void Gpio::drive_external(int port, int pin, bool level)
{
    check_pin(port, pin);
    const std::uint32_t bit = 1u << pin;
    update(port, [bit, level](Port& p) { p.external = level ? p.external | bit : p.external & ~bit; });
}

void Gpio::on_pin_change(int port, int pin, PinListener listener)
{
    check_pin(port, pin);
    listeners_[port][pin].push_back(std::move(listener));
}

void Gpio::update(int port, const std::function<void(Port&)>& change)
{
    Port& p = ports_[port];
    const std::uint32_t before = p.levels();
    change(p);
    const std::uint32_t after = p.levels();
    for (std::uint32_t changed = before ^ after; changed != 0; changed &= changed - 1) {
        const int pin = __builtin_ctz(changed);
        const bool level = (after >> pin) & 1u;
        for (auto& listener : listeners_[port][pin])
            listener(level);
    }
}

} // namespace sim
