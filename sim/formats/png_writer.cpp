#include "png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sim {

void write_png(const std::string& path, const RgbImage& image)
{
    // Opened here rather than by libpng so that the message can say why.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw PngError(path + ": cannot create: " + std::strerror(errno));

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_RGB;
    bool encoded = png_image_write_to_stdio(&png, file, 0, image.pixels.data(), 0, nullptr);
    std::string why = encoded ? "" : png.message;
    png_image_free(&png);
    bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    int flush_errno = errno;
    bool closed = std::fclose(file) == 0;
    if (!encoded)
        throw PngError(path + ": cannot write PNG: " + why);
    if (!flushed || !closed)
        throw PngError(path + ": write failed: " + std::strerror(flushed ? errno : flush_errno));
}

} // namespace sim
