// Any bytes given to the ELF loader as an image in memory (no file between)
// are either loaded or refused with an ImageError; whatever loads fits the
// chip's memories. AddressSanitizer sees every read outside the bytes.
#include "elf_loader.h"
#include "loaded_image.h"

#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (auto image = fuzz::accepted([&] { return sim::load_elf(std::span(data, size), "fuzz.elf"); }))
        fuzz::load_into_a_chip(*image);
    return 0;
}
