// The LPC2148's address map: where its memories and peripheral blocks sit,
// and the registers of the blocks the simulator models, named as in the user
// manual. The memory map, the models, the ELF loader, the run report and the
// tests share these figures; the firmware keeps its own, so a wrong address
// on either side fails a test.
//
// Source: UM10139, the LPC214x user manual (NXP): chapter "Memory addressing"
// (the memory map and the table of APB peripherals and their base addresses),
// and the register maps of the chapters "GPIO" (the legacy APB registers) and
// "RTC" (names, offsets and read/write access).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sim::lpc2148 {

// Memories and buses. Nothing outside these is decoded by the chip, so any
// other address aborts.
constexpr std::uint32_t kFlashBase = 0x00000000;
constexpr std::uint32_t kFlashSize = 512 * 1024;   // the top 12 KiB hold the boot loader
constexpr std::uint32_t kRamBase = 0x40000000;
constexpr std::uint32_t kRamSize = 32 * 1024;
constexpr std::uint32_t kApbBase = 0xE0000000;     // VPB peripherals: GPIO, RTC, timers, UARTs...
constexpr std::uint32_t kApbSize = 0x00200000;
constexpr std::uint32_t kAhbBase = 0xFFE00000;     // AHB peripherals: the VIC
constexpr std::uint32_t kAhbSize = 0x00200000;

// Peripheral blocks. Each APB peripheral decodes a 16 KiB window.
constexpr std::uint32_t kApbBlockSize = 0x4000;
constexpr std::uint32_t kWatchdogBase = 0xE0000000;
constexpr std::uint32_t kTimer0Base = 0xE0004000;
constexpr std::uint32_t kTimer1Base = 0xE0008000;
constexpr std::uint32_t kUart0Base = 0xE000C000;
constexpr std::uint32_t kUart1Base = 0xE0010000;
constexpr std::uint32_t kPwmBase = 0xE0014000;
constexpr std::uint32_t kI2c0Base = 0xE001C000;
constexpr std::uint32_t kSpi0Base = 0xE0020000;
constexpr std::uint32_t kRtcBase = 0xE0024000;
constexpr std::uint32_t kGpioBase = 0xE0028000;        // legacy GPIO registers, ports 0 and 1
constexpr std::uint32_t kPinConnectBase = 0xE002C000;  // PINSEL0-2
constexpr std::uint32_t kAdc0Base = 0xE0034000;
constexpr std::uint32_t kI2c1Base = 0xE005C000;
constexpr std::uint32_t kAdc1Base = 0xE0060000;
constexpr std::uint32_t kSspBase = 0xE0068000;
constexpr std::uint32_t kDacBase = 0xE006C000;
constexpr std::uint32_t kUsbBase = 0xE0090000;
constexpr std::uint32_t kSystemControlBase = 0xE01FC000;  // MAM, MEMMAP, PLL, PCON, VPBDIV, SCS
constexpr std::uint32_t kVicBase = 0xFFFFF000;            // on the AHB
constexpr std::uint32_t kVicSize = 0x1000;
constexpr std::uint32_t kFastGpioBase = 0x3FFFC000;       // FIO registers, on the local bus
constexpr std::uint32_t kFastGpioSize = 0x4000;

struct Block {
    std::string_view name;
    std::uint32_t base;
    std::uint32_t size;
};

inline constexpr Block kBlocks[] = {
    {"WDT", kWatchdogBase, kApbBlockSize},      {"TIMER0", kTimer0Base, kApbBlockSize},
    {"TIMER1", kTimer1Base, kApbBlockSize},     {"UART0", kUart0Base, kApbBlockSize},
    {"UART1", kUart1Base, kApbBlockSize},       {"PWM", kPwmBase, kApbBlockSize},
    {"I2C0", kI2c0Base, kApbBlockSize},         {"SPI0", kSpi0Base, kApbBlockSize},
    {"RTC", kRtcBase, kApbBlockSize},           {"GPIO", kGpioBase, kApbBlockSize},
    {"PINSEL", kPinConnectBase, kApbBlockSize}, {"AD0", kAdc0Base, kApbBlockSize},
    {"I2C1", kI2c1Base, kApbBlockSize},         {"AD1", kAdc1Base, kApbBlockSize},
    {"SSP", kSspBase, kApbBlockSize},           {"DAC", kDacBase, kApbBlockSize},
    {"USB", kUsbBase, kApbBlockSize},           {"SCB", kSystemControlBase, kApbBlockSize},
    {"VIC", kVicBase, kVicSize},                {"FIO", kFastGpioBase, kFastGpioSize},
};

// The block an address falls in; none in reserved space.
const Block* find_block(std::uint32_t address);

// Registers of the modelled blocks.
enum class RegisterAccess : std::uint8_t { ReadWrite, ReadOnly, WriteOnly };

// Access widths a register takes, as a set.
constexpr std::uint8_t kBits8 = 1, kBits16 = 2, kBits32 = 4;
constexpr std::uint8_t width_bit(unsigned width_bits)
{
    return width_bits == 8 ? kBits8 : width_bits == 16 ? kBits16 : width_bits == 32 ? kBits32 : 0;
}

struct Register {
    std::string_view name;
    std::uint32_t address;
    RegisterAccess access;
    std::uint8_t widths;
    bool modelled;   // false: the chip has it, the simulator leaves it out
};

// GPIO, legacy registers: port 0's four, then port 1's at the same offsets
// 0x10 higher. SET reads back the output latch; CLR is write-only. The model
// takes word accesses only.
constexpr std::uint32_t kGpioPortStride = 0x10;
constexpr std::uint32_t IO0PIN = kGpioBase + 0x00;
constexpr std::uint32_t IO0SET = kGpioBase + 0x04;
constexpr std::uint32_t IO0DIR = kGpioBase + 0x08;
constexpr std::uint32_t IO0CLR = kGpioBase + 0x0C;
constexpr std::uint32_t IO1PIN = IO0PIN + kGpioPortStride;
constexpr std::uint32_t IO1SET = IO0SET + kGpioPortStride;
constexpr std::uint32_t IO1DIR = IO0DIR + kGpioPortStride;
constexpr std::uint32_t IO1CLR = IO0CLR + kGpioPortStride;

inline constexpr Register kGpioRegisters[] = {
    {"IO0PIN", IO0PIN, RegisterAccess::ReadWrite, kBits32, true},
    {"IO0SET", IO0SET, RegisterAccess::ReadWrite, kBits32, true},
    {"IO0DIR", IO0DIR, RegisterAccess::ReadWrite, kBits32, true},
    {"IO0CLR", IO0CLR, RegisterAccess::WriteOnly, kBits32, true},
    {"IO1PIN", IO1PIN, RegisterAccess::ReadWrite, kBits32, true},
    {"IO1SET", IO1SET, RegisterAccess::ReadWrite, kBits32, true},
    {"IO1DIR", IO1DIR, RegisterAccess::ReadWrite, kBits32, true},
    {"IO1CLR", IO1CLR, RegisterAccess::WriteOnly, kBits32, true},
};

// RTC. The model keeps CCR and the time counters SEC, MIN and HOUR (see
// rtc.h); it takes byte and word accesses.
constexpr std::uint32_t ILR = kRtcBase + 0x00;
constexpr std::uint32_t CTC = kRtcBase + 0x04;
constexpr std::uint32_t CCR = kRtcBase + 0x08;
constexpr std::uint32_t CIIR = kRtcBase + 0x0C;
constexpr std::uint32_t AMR = kRtcBase + 0x10;
constexpr std::uint32_t CTIME0 = kRtcBase + 0x14;
constexpr std::uint32_t CTIME1 = kRtcBase + 0x18;
constexpr std::uint32_t CTIME2 = kRtcBase + 0x1C;
constexpr std::uint32_t SEC = kRtcBase + 0x20;
constexpr std::uint32_t MIN = kRtcBase + 0x24;
constexpr std::uint32_t HOUR = kRtcBase + 0x28;
constexpr std::uint32_t DOM = kRtcBase + 0x2C;
constexpr std::uint32_t DOW = kRtcBase + 0x30;
constexpr std::uint32_t DOY = kRtcBase + 0x34;
constexpr std::uint32_t MONTH = kRtcBase + 0x38;
constexpr std::uint32_t YEAR = kRtcBase + 0x3C;
constexpr std::uint32_t ALSEC = kRtcBase + 0x60;
constexpr std::uint32_t ALMIN = kRtcBase + 0x64;
constexpr std::uint32_t ALHOUR = kRtcBase + 0x68;
constexpr std::uint32_t ALDOM = kRtcBase + 0x6C;
constexpr std::uint32_t ALDOW = kRtcBase + 0x70;
constexpr std::uint32_t ALDOY = kRtcBase + 0x74;
constexpr std::uint32_t ALMON = kRtcBase + 0x78;
constexpr std::uint32_t ALYEAR = kRtcBase + 0x7C;
constexpr std::uint32_t PREINT = kRtcBase + 0x80;
constexpr std::uint32_t PREFRAC = kRtcBase + 0x84;

constexpr std::uint8_t kRtcWidths = kBits8 | kBits32;
inline constexpr Register kRtcRegisters[] = {
    {"ILR", ILR, RegisterAccess::ReadWrite, kRtcWidths, false},
    {"CTC", CTC, RegisterAccess::ReadOnly, kRtcWidths, false},
    {"CCR", CCR, RegisterAccess::ReadWrite, kRtcWidths, true},
    {"CIIR", CIIR, RegisterAccess::ReadWrite, kRtcWidths, false},
    {"AMR", AMR, RegisterAccess::ReadWrite, kRtcWidths, false},
    {"CTIME0", CTIME0, RegisterAccess::ReadOnly, kRtcWidths, false},
    {"CTIME1", CTIME1, RegisterAccess::ReadOnly, kRtcWidths, false},
    {"CTIME2", CTIME2, RegisterAccess::ReadOnly, kRtcWidths, false},
    {"SEC", SEC, RegisterAccess::ReadWrite, kRtcWidths, true},
    {"MIN", MIN, RegisterAccess::ReadWrite, kRtcWidths, true},
    {"HOUR", HOUR, RegisterAccess::ReadWrite, kRtcWidths, true},
    {"DOM", DOM, RegisterAccess::ReadWrite, kRtcWidths, false},
    {"DOW", DOW, RegisterAccess::ReadWrite, kRtcWidths, false},
    {"DOY", DOY, RegisterAccess::ReadWrite, kRtcWidths, false},
    {"MONTH", MONTH, RegisterAccess::ReadWrite, kRtcWidths, false},
    {"YEAR", YEAR, RegisterAccess::ReadWrite, kRtcWidths, false},
    {"ALSEC", ALSEC, RegisterAccess::ReadWrite, kRtcWidths, false},
    {"ALMIN", ALMIN, RegisterAccess::ReadWrite, kRtcWidths, false},
    {"ALHOUR", ALHOUR, RegisterAccess::ReadWrite, kRtcWidths, false},
    {"ALDOM", ALDOM, RegisterAccess::ReadWrite, kRtcWidths, false},
    {"ALDOW", ALDOW, RegisterAccess::ReadWrite, kRtcWidths, false},
    {"ALDOY", ALDOY, RegisterAccess::ReadWrite, kRtcWidths, false},
    {"ALMON", ALMON, RegisterAccess::ReadWrite, kRtcWidths, false},
    {"ALYEAR", ALYEAR, RegisterAccess::ReadWrite, kRtcWidths, false},
    {"PREINT", PREINT, RegisterAccess::ReadWrite, kRtcWidths, false},
    {"PREFRAC", PREFRAC, RegisterAccess::ReadWrite, kRtcWidths, false},
};

// The register at exactly this address in a block's table, or in any table.
const Register* find_register(std::span<const Register> table, std::uint32_t address);
const Register* find_register(std::uint32_t address);

// How reports name an address: the register ("IO0CLR"), else its block and
// offset ("VIC+0x010"), else the address itself.
std::string register_name(std::uint32_t address);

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

constexpr bool in_peripheral_space(std::uint64_t address, std::uint64_t length = 1)
{
    return within(kApbBase, kApbSize, address, length) || within(kAhbBase, kAhbSize, address, length);
}

} // namespace sim::lpc2148
