// Any text given as an Intel HEX file is either loaded or refused with an
// ImageError naming a line; what loads is segments in address order that
// neither touch nor overlap, each with its bytes, and fits the chip's
// memories.
#include "intel_hex.h"
#include "loaded_image.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto image = fuzz::accepted([&] { return sim::load_intel_hex(std::span(data, size), "fuzz.hex"); });
    if (!image)
        return 0;
    if (image->segments.empty())
        std::abort();
    for (std::size_t i = 0; i < image->segments.size(); ++i) {
        const sim::ImageSegment& s = image->segments[i];
        if (s.bytes.empty() || s.memory_size != s.bytes.size() || s.virtual_address != s.load_address)
            std::abort();
        if (i > 0) {
            const sim::ImageSegment& before = image->segments[i - 1];
            if (before.load_address + before.bytes.size() >= s.load_address)
                std::abort();
        }
    }
    fuzz::load_into_a_chip(*image);
    return 0;
}
