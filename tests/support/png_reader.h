// Loads a PNG file as 8-bit RGB (libpng), whatever its stored format:
// enough for tests and tools to look at the pictures the simulator saves.
#pragma once

#include "png_writer.h"
#include "rgb_image.h"

#include <string>

namespace sim {

// Throws PngError naming the path and the reason.
RgbImage read_png(const std::string& path);

} // namespace sim
