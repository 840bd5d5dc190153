// A plain 8-bit RGB picture, rows top to bottom, three bytes a pixel.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace sim {

using Rgb = std::array<std::uint8_t, 3>;

struct RgbImage {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> pixels;   // width * height * 3

    RgbImage() = default;
    RgbImage(unsigned w, unsigned h, Rgb fill) : width(w), height(h)
    {
        pixels.reserve(std::size_t(w) * h * 3);
        for (std::size_t i = 0; i < std::size_t(w) * h; ++i)
            pixels.insert(pixels.end(), fill.begin(), fill.end());
    }

    Rgb at(unsigned x, unsigned y) const
    {
        const std::uint8_t* p = &pixels[(std::size_t(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
    void set(unsigned x, unsigned y, Rgb c)
    {
        std::uint8_t* p = &pixels[(std::size_t(y) * width + x) * 3];
        p[0] = c[0], p[1] = c[1], p[2] = c[2];
    }
};

} // namespace sim
