// Any file handed to the simulator as an ELF file is either loaded or
// refused with an ImageError; whatever loads fits the chip's memories.
// Anything else -- a crash, a sanitizer report, another exception -- is a
// finding. (elf_memory_fuzzer reads the same bytes from memory.)
#include "elf_loader.h"
#include "loaded_image.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The loader reads files, so each input goes through one temporary file.
const std::string& scratch_path()
{
    static const std::string path = [] {
        char name[] = "/tmp/elf_loader_fuzzer.XXXXXX";
        int fd = mkstemp(name);
        if (fd < 0)
            std::abort();
        close(fd);
        return std::string(name);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = scratch_path();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0)
        std::abort();
    if (auto image = fuzz::accepted([&] { return sim::load_elf(path); }))
        fuzz::load_into_a_chip(*image);
    return 0;
}
