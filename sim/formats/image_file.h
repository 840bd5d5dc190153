// A firmware image file, read whole into memory for the loaders.
#pragma once

#include <cstdint>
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

} // namespace sim
