// Reading the firmware's ELF files through the cross binutils, as a person
// checking an image would: nm for symbols, objdump for bytes and
// relocations, readelf for headers.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace image {

// Output of a shell command; fails the test when the command fails.
std::string run(const std::string& command);

struct Symbol {
    std::uint32_t value = 0;
    std::uint32_t size = 0;
    char type = '?';            // nm's letter: T, t, W, D, B, R, A, ...
};

// Every symbol of the file by name (nm -S); local names that occur twice
// keep the first.
std::map<std::string, Symbol> symbols(const std::string& file);

// The section that defines a symbol (objdump -t).
std::string section_of(const std::string& file, const std::string& symbol);

// The bytes of [start, start + length) of one section, as objdump -s shows
// them.
std::vector<std::uint8_t> bytes(const std::string& file, const std::string& section, std::uint32_t start,
                                std::uint32_t length);

// The bytes of a raw binary image from an offset.
std::vector<std::uint8_t> file_bytes(const std::string& file, std::uint32_t offset, std::uint32_t length);

// Offsets within a section that carry a relocation (objdump -r).
std::set<std::uint32_t> relocated_offsets(const std::string& file, const std::string& section);

std::uint32_t word_at(const std::vector<std::uint8_t>& bytes, std::size_t offset);   // little endian

} // namespace image
