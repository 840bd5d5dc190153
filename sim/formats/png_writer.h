// An RGB picture as PNG (libpng): into a file, or into memory for a reply.
#pragma once

#include "rgb_image.h"

#include <stdexcept>
#include <string>

namespace sim {

class PngError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws PngError naming the path and the reason (cannot create, write failed).
void write_png(const std::string& path, const RgbImage& image);

// The PNG file's bytes. Throws PngError with libpng's reason.
std::string encode_png(const RgbImage& image);

} // namespace sim
