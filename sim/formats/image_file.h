// A firmware image file in any format the chip's tools use, read whole and
// told apart by its content, or else by its name:
//   - ELF (what the linker writes): the file starts with 0x7F 'E' 'L' 'F',
//     whatever its name;
//   - raw binary (objcopy -O binary), the bytes of flash from 0x00000000:
//     a file named *.bin;
//   - Intel HEX (what lpc21isp and Flash Magic take): a file whose first
//     byte is the ':' of a record, or one named *.hex, *.ihex or *.ihx;
//   - any other file named *.elf or *.axf is read as ELF, to say what is
//     wrong with it.
// Anything else is refused. Names are compared without regard to case.
#pragma once

#include "firmware_image.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sim {

// No image for a chip with 512 KiB of flash comes near this, even with
// debug information; a larger file (or a device like /dev/zero) is refused
// rather than read without end.
constexpr std::size_t kMaxImageFileBytes = 64u << 20;

// The whole file. Throws ImageError when it cannot be opened or read, is a
// directory, or is larger than kMaxImageFileBytes.
std::vector<std::uint8_t> read_image_file(const std::string& path);

enum class ImageFormat { Elf, IntelHex, RawBinary };
// Nothing when neither the content nor the name says.
std::optional<ImageFormat> image_format(std::span<const std::uint8_t> bytes, const std::string& path);

// The image in whichever format the file is. Throws ImageError.
FirmwareImage load_image_file(const std::string& path);

// A raw binary image: all its bytes into flash from 0x00000000, the entry
// point at the reset vector there; no symbols. Throws ImageError for an
// empty file or one larger than flash.
FirmwareImage load_raw_binary(std::span<const std::uint8_t> bytes, const std::string& name);

} // namespace sim
