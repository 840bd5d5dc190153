// Reads the firmware image: an ARM ELF executable, with the bytes each
// loadable segment puts into flash or RAM and the symbols that name the
// firmware's functions and data.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace sim {

class MemoryMap;

class ElfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ElfSegment {
    std::uint32_t load_address = 0;      // p_paddr: where the bytes sit at reset
    std::uint32_t virtual_address = 0;   // p_vaddr: where the program uses them
    std::uint32_t memory_size = 0;       // p_memsz, including the zero-fill part
    std::vector<std::uint8_t> bytes;     // the p_filesz bytes from the file
};

struct ElfSymbol {
    std::string name;
    std::uint32_t value = 0;
    std::uint32_t size = 0;
    unsigned char type = 0;      // STT_* of <elf.h>: STT_FUNC, STT_OBJECT, ...
    unsigned char binding = 0;   // STB_LOCAL, STB_GLOBAL, STB_WEAK
};

struct ElfImage {
    std::string path;
    std::uint32_t entry = 0;
    std::vector<ElfSegment> segments;
    // By name; where a local and a global share a name the global is kept.
    std::map<std::string, ElfSymbol> symbols;

    // Throws ElfError naming the symbol and the file when there is none.
    const ElfSymbol& symbol(const std::string& name) const;
    const ElfSymbol* find_symbol(const std::string& name) const;
};

// Throws ElfError for a file that cannot be read or is not a 32-bit ARM
// executable, and for a segment that does not fit into flash or RAM.
ElfImage load_elf(const std::string& path);

// Writes each segment's file bytes at its load address. The zero-fill part
// of a segment is left as it is: start-up code must clear .bss itself.
void load_into(const ElfImage& image, MemoryMap& memory);

} // namespace sim
