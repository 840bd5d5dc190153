// What the image loaders' targets ask of every input: that the loader
// either refuses it with an ImageError or accepts an image whose segments
// lie in the chip's flash and RAM, so that writing them into a chip's
// memories cannot fail.
#pragma once

#include "bus.h"
#include "firmware_image.h"
#include "memory_map.h"
#include "time_base.h"
#include "unicorn_engine.h"

#include <optional>

namespace fuzz {

struct Chip {
    sim::TimeBase time;
    sim::BusTrace trace;
    sim::UnicornEngine engine;
    sim::MemoryMap memory{engine, time, trace};
};

// The image `load` gives; nothing when it refuses with an ImageError. Any
// other exception escapes and is a finding.
template <class Load>
std::optional<sim::FirmwareImage> accepted(Load load)
{
    try {
        return load();
    } catch (const sim::ImageError&) {
        return std::nullopt;
    }
}

// Throws (and so crashes the target) when an accepted image does not fit.
inline void load_into_a_chip(const sim::FirmwareImage& image)
{
    static Chip chip;
    sim::load_into(image, chip.memory);
}

} // namespace fuzz
