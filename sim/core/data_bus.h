// The data side of the bus as the core reaches it for the loads and stores
// it carries out itself (arm_transfer.h): flash, RAM and the peripherals,
// each access of 1, 2 or 4 bytes at an address aligned to its width. The
// chip's memory map answers it.
#pragma once

#include "arm_transfer.h"

#include <cstdint>

namespace sim {

class DataBus : public TransferBus {
public:
    // Whether [address, address + bytes) is memory (flash or RAM) rather
    // than peripheral space or nothing.
    virtual bool holds_memory(std::uint32_t address, unsigned bytes) const = 0;
};

} // namespace sim
