#include "png_reader.h"

#include <png.h>

namespace sim {

RgbImage read_png(const std::string& path)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        throw PngError(path + ": cannot read PNG: " + png.message);
    png.format = PNG_FORMAT_RGB;
    RgbImage image;
    image.width = png.width;
    image.height = png.height;
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        std::string why = png.message;
        png_image_free(&png);
        throw PngError(path + ": cannot decode PNG: " + why);
    }
    return image;
}

} // namespace sim
