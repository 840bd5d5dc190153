#include "cross_binutils.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include <unistd.h>

namespace image {

std::string run(const std::string& command)
{
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    if (!pipe) {
        ADD_FAILURE() << "cannot run: " << command;
        return out;
    }
    std::array<char, 4096> chunk;
    while (std::size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe.get()))
        out.append(chunk.data(), n);
    int status = pclose(pipe.release());
    EXPECT_EQ(status, 0) << command << " failed:\n" << out;
    return out;
}

namespace {

// The whitespace-separated fields of each line of a tool's output.
std::vector<std::vector<std::string>> fields_of_lines(const std::string& output)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        auto& row = rows.emplace_back();
        for (std::string w; words >> w;)
            row.push_back(w);
    }
    return rows;
}

} // namespace

std::map<std::string, Symbol> symbols(const std::string& file)
{
    std::map<std::string, Symbol> table;
    for (const auto& f : fields_of_lines(run("arm-none-eabi-nm -S " + file))) {
        if (f.size() < 3 || f[0].size() != 8)
            continue;                               // undefined symbols have no value
        Symbol s;
        s.value = std::stoul(f[0], nullptr, 16);
        if (f.size() == 4)
            s.size = std::stoul(f[1], nullptr, 16);
        s.type = f[f.size() - 2][0];
        table.emplace(f.back(), s);
    }
    return table;
}

std::string section_of(const std::string& file, const std::string& symbol)
{
    // "00000000 g     F .text.startup	000003fc main"
    for (const auto& f : fields_of_lines(run("arm-none-eabi-objdump -t " + file))) {
        if (f.size() >= 4 && f.back() == symbol)
            return f[f.size() - 3];
    }
    ADD_FAILURE() << symbol << " not found in " << file;
    return {};
}

std::vector<std::uint8_t> bytes(const std::string& file, const std::string& section, std::uint32_t start,
                                std::uint32_t length)
{
    // "  0 .text         00000f88  00000000  00000000  00001000  2**2"
    std::istringstream header(run("arm-none-eabi-objdump -h -j " + section + ' ' + file));
    std::uint32_t section_address = 0;
    bool found = false;
    for (std::string line; std::getline(header, line);) {
        std::istringstream fields(line);
        std::string index, name, size, vma;
        if (fields >> index >> name >> size >> vma && name == section) {
            section_address = std::stoul(vma, nullptr, 16);
            found = true;
        }
    }
    EXPECT_TRUE(found) << "no section " << section << " in " << file;
    // CTest runs the image tests in parallel: each needs its own file.
    std::string raw = ::testing::TempDir() + "section-XXXXXX";
    int fd = mkstemp(raw.data());
    EXPECT_GE(fd, 0) << "cannot create " << raw;
    close(fd);
    run("arm-none-eabi-objcopy -O binary -j " + section + ' ' + file + ' ' + raw);
    auto out = file_bytes(raw, start - section_address, length);
    std::remove(raw.c_str());
    return out;
}

std::vector<std::uint8_t> file_bytes(const std::string& file, std::uint32_t offset, std::uint32_t length)
{
    std::ifstream in(file, std::ios::binary);
    in.seekg(offset);
    std::vector<std::uint8_t> out(length);
    in.read(reinterpret_cast<char*>(out.data()), length);
    out.resize(static_cast<std::size_t>(in.gcount()));
    return out;
}

std::set<std::uint32_t> relocated_offsets(const std::string& file, const std::string& section)
{
    std::set<std::uint32_t> offsets;
    std::istringstream lines(run("arm-none-eabi-objdump -r -j " + section + ' ' + file));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string offset, type;
        if (fields >> offset >> type && offset.size() == 8 && type.rfind("R_ARM_", 0) == 0)
            offsets.insert(std::stoul(offset, nullptr, 16));
    }
    return offsets;
}

std::uint32_t word_at(const std::vector<std::uint8_t>& b, std::size_t offset)
{
    if (offset + 4 > b.size()) {
        ADD_FAILURE() << "no word at offset " << offset << " of " << b.size() << " bytes";
        return 0;
    }
    return b[offset] | b[offset + 1] << 8 | b[offset + 2] << 16 | std::uint32_t(b[offset + 3]) << 24;
}

} // namespace image
