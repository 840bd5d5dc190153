// Any file handed to the simulator as firmware is either loaded or refused
// with an ElfError; whatever loads fits the chip's memories. Anything else
// -- a crash, a sanitizer report, another exception -- is a finding.
#include "bus.h"
#include "elf_loader.h"
#include "memory_map.h"
#include "time_base.h"
#include "unicorn_engine.h"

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

struct Chip {
    sim::TimeBase time;
    sim::BusTrace trace;
    sim::UnicornEngine engine;
    sim::MemoryMap memory{engine, time, trace};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Chip chip;
    const std::string& path = scratch_path();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0)
        std::abort();
    sim::ElfImage image;
    try {
        image = sim::load_elf(path);
    } catch (const sim::ElfError&) {
        return 0;
    }
    sim::load_into(image, chip.memory);   // must not throw: the loader checked the segments
    return 0;
}
