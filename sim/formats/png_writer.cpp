#include "png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sim {

namespace {

png_image rgb_header(const RgbImage& image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_RGB;
    return png;
}

} // namespace

void write_png(const std::string& path, const RgbImage& image)
{
    // Opened here rather than by libpng so that the message can say why.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw PngError(path + ": cannot create: " + std::strerror(errno));

    png_image png = rgb_header(image);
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

std::string encode_png(const RgbImage& image)
{
    // libpng tells the size first when given no buffer, then fills one of that size.
    png_image png = rgb_header(image);
    png_alloc_size_t size = 0;
    std::string bytes;
    bool encoded = png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr);
    if (encoded) {
        bytes.resize(size);
        encoded = png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), 0, nullptr);
        bytes.resize(size);
    }
    std::string why = encoded ? "" : png.message;
    png_image_free(&png);
    if (!encoded)
        throw PngError("cannot encode PNG: " + why);
    return bytes;
}

} // namespace sim
