// The APB side of the simulated chip: what a peripheral model offers the
// memory map, and the record of every access the CPU made to peripheral space.
#pragma once

#include "time_base.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sim {

struct BusAccess {
    Cycles cycle = 0;
    std::uint32_t address = 0;
    std::uint8_t width = 0;      // bits: 8, 16 or 32
    bool write = false;
    std::uint32_t value = 0;     // the value written, or the value the read returned
    bool expected = true;        // false: no such register, or not at this width
};

std::string describe(const BusAccess& a);   // one line, e.g. "@1234 W32 0xE0028004 = 0x80000000"

// A peripheral decodes offsets from its own base address. It tells whether the
// access hit a register it has at that width; the memory map records the
// access and marks it unexpected when the answer is no.
class BusDevice {
public:
    virtual ~BusDevice() = default;
    virtual std::string name() const = 0;
    // Returns false for an offset or width the peripheral does not have;
    // `value` is then left as the peripheral's bus would float it (0).
    virtual bool read(std::uint32_t offset, unsigned width, std::uint32_t& value) = 0;
    virtual bool write(std::uint32_t offset, unsigned width, std::uint32_t value) = 0;
};

// Every peripheral access in order. Recording into memory can be switched
// off for long runs; listeners and the unexpected accesses are always kept.
class BusTrace {
public:
    using Listener = std::function<void(const BusAccess&)>;

    void record(const BusAccess& a);
    void set_recording(bool on) { recording_ = on; }
    const std::vector<BusAccess>& accesses() const { return accesses_; }
    const std::vector<BusAccess>& unexpected() const { return unexpected_; }
    void clear() { accesses_.clear(); }
    void add_listener(Listener l) { listeners_.push_back(std::move(l)); }

private:
    bool recording_ = true;
    std::vector<BusAccess> accesses_;
    std::vector<BusAccess> unexpected_;
    std::vector<Listener> listeners_;
};

} // namespace sim
