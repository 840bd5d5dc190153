// Reads the firmware image from an ARM ELF executable: the bytes each
// loadable segment puts into flash or RAM, the entry point and the symbols
// that name the firmware's functions and data.
#pragma once

#include "firmware_image.h"

#include <cstdint>
#include <span>
#include <string>

namespace sim {

class ElfError : public ImageError {
public:
    using ImageError::ImageError;
};

// The image as this loader gives it.
using ElfImage = FirmwareImage;
using ElfSegment = ImageSegment;
using ElfSymbol = ImageSymbol;

// Throws ImageError for a file that cannot be read, ElfError for one that is
// not a 32-bit ARM executable; for program headers that are cut short or of the wrong size;
// for a segment that does not fit into flash or RAM, holds more file bytes
// than memory bytes, or overlaps another; and for an entry point the core
// cannot start at (see entry_fault).
ElfImage load_elf(const std::string& path);
// The same from the file's bytes, held in memory; `name` stands for the file
// in messages.
ElfImage load_elf(std::span<const std::uint8_t> bytes, const std::string& name);

} // namespace sim
