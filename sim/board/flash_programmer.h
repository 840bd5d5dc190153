// Programs a firmware image into the board's flash as the LPC2148's
// programming tools do: lpc21isp over the boot loader's serial port, and
// OpenOCD over JTAG with its lpc2000 flash driver. Both write the image's
// bytes, but for one word: the reserved exception vector at 0x14, where they
// put the two's complement of the sum of the other seven vectors, so that
// the boot loader finds valid user code (boot_loader.h).
//
// What each tool does:
//  - lpc21isp, for the LPC2xxx parts, clears the word at 0x14 of the image
//    it sends, adds up the eight words and writes the negated sum there,
//    whatever the image held;
//  - OpenOCD's lpc2000 driver does the same when the flash bank is set up
//    with `calc_checksum`, as its target/lpc2xxx.cfg (and so
//    target/lpc2148.cfg) sets it, on a write at offset 0 of at least 32
//    bytes; it warns when the word differs from the image's, as a verify
//    of the flash against the image then fails.
// An image that leaves any of the 32 bytes at 0x00-0x1F unwritten is
// programmed as it is: the model takes it that neither tool writes a
// checksum into a vector table it was not given (OpenOCD does not; what
// lpc21isp makes of such an image depends on how it fills the gaps).
//
// Sources: lpc21isp's lpcprog.c (the download to LPC2xxx parts); OpenOCD's
// src/flash/nor/lpc2000.c (lpc2000_write) and tcl/target/lpc2xxx.cfg.
#pragma once

#include "firmware_image.h"
#include "memory_map.h"

#include <cstdint>
#include <optional>

namespace sim {

// The word at 0x14: as the image had it, and as the tool programmed it.
struct VectorChecksumFix {
    std::uint32_t image_word = 0;
    std::uint32_t programmed_word = 0;
};

// Writes the image's segments, then the checksum at 0x14 when the image
// gives all of the vector table. Says what the tool changed, if anything.
std::optional<VectorChecksumFix> program_flash(const FirmwareImage& image, MemoryMap& memory);

} // namespace sim
