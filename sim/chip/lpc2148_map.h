// Where the LPC2148 puts its memories and peripheral buses. The memory map,
// the ELF loader and the tests share these figures; nothing outside them is
// decoded by the chip, so any other address aborts.
#pragma once

#include <cstdint>

namespace sim::lpc2148 {

constexpr std::uint32_t kFlashBase = 0x00000000;
constexpr std::uint32_t kFlashSize = 512 * 1024;   // the top 12 KiB hold the boot loader
constexpr std::uint32_t kRamBase = 0x40000000;
constexpr std::uint32_t kRamSize = 32 * 1024;
constexpr std::uint32_t kApbBase = 0xE0000000;     // VPB peripherals: GPIO, RTC, timers, UARTs...
constexpr std::uint32_t kApbSize = 0x00200000;
constexpr std::uint32_t kAhbBase = 0xFFE00000;     // AHB peripherals: the VIC at 0xFFFFF000
constexpr std::uint32_t kAhbSize = 0x00200000;

constexpr bool within(std::uint32_t base, std::uint32_t size, std::uint64_t address,
                      std::uint64_t length)
{
    return address >= base && address + length <= std::uint64_t(base) + size;
}

constexpr bool in_flash(std::uint64_t address, std::uint64_t length = 1)
{
    return within(kFlashBase, kFlashSize, address, length);
}

constexpr bool in_ram(std::uint64_t address, std::uint64_t length = 1)
{
    return within(kRamBase, kRamSize, address, length);
}

} // namespace sim::lpc2148
