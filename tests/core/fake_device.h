// A peripheral model for the core's tests of bus accesses.
#pragma once

#include "bus.h"
#include "time_base.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sim::testing {

// A peripheral with registers at offsets 0x0-0xF that remembers what it saw.
class FakeDevice : public BusDevice {
public:
    explicit FakeDevice(const TimeBase& time) : time_(time) {}
    struct Seen {
        std::uint32_t offset;
        unsigned width;
        bool write;
        std::uint32_t value;
        Cycles cycle;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    std::uint32_t read_value = 0xBEEF;

    std::string name() const override { return "fake"; }
    AccessFault read(std::uint32_t offset, unsigned width, std::uint32_t& value) override
    {
        seen.push_back({offset, width, false, read_value, time_.now()});
        if (offset >= 0x10)
            return AccessFault::NoRegister;
        value = read_value;
        return AccessFault::None;
    }
    AccessFault write(std::uint32_t offset, unsigned width, std::uint32_t value) override
    {
        seen.push_back({offset, width, true, value, time_.now()});
        return offset < 0x10 ? AccessFault::None : AccessFault::NoRegister;
    }

private:
    const TimeBase& time_;
};

} // namespace sim::testing
