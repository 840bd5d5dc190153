// The ELF loader takes a linked ARM executable as the linker laid it out
// (bytes at their load addresses, zero-fill left to start-up code) and
// refuses, with a message saying why, any file that is not one.
#include "core_fixture.h"
#include "elf_loader.h"

#include <elf.h>

#include <fstream>
#include <iterator>

namespace sim::testing {
namespace {

const std::string kImages = std::string(TEST_DATA_DIR) + "/core_images/";

std::vector<char> file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A copy of the good image with some bytes overwritten.
std::string patched_image(const std::string& name, std::size_t offset, std::vector<char> bytes)
{
    std::vector<char> image = file_bytes(kImages + "tiny.elf");
    std::copy(bytes.begin(), bytes.end(), image.begin() + offset);
    std::string path = kImages + name;
    std::ofstream(path, std::ios::binary).write(image.data(), std::streamsize(image.size()));
    return path;
}

using ElfLoader = CoreTest;

TEST_F(ElfLoader, LoadsSegmentsAtTheirLoadAddressesAndNothingMore)
{
    ElfImage image = load_elf(kImages + "tiny.elf");
    EXPECT_EQ(image.entry, 0u);
    ASSERT_EQ(image.segments.size(), 2u);
    const ElfSegment& data = image.segments[1];
    EXPECT_EQ(data.virtual_address, 0x40000000u);
    EXPECT_EQ(data.load_address, 0x10u) << ".data is stored after the code in flash";
    EXPECT_EQ(data.bytes.size(), 4u);
    EXPECT_EQ(data.memory_size, 4u + 16u) << "with .bss as its zero-fill part";

    load_into(image, memory);

    EXPECT_EQ(memory.read32(0x10), 0x12345678u);
    EXPECT_EQ(memory.read32(0x40000000), MemoryMap::kDefaultRamPattern)
        << "copying .data to RAM is the start-up code's job";
    EXPECT_EQ(memory.read32(image.symbol("buffer").value), MemoryMap::kDefaultRamPattern)
        << "and so is clearing .bss";
    EXPECT_EQ(memory.read32(0), 0xEAFFFFFEu);   // b _start
}

TEST_F(ElfLoader, NamesTheFirmwareSymbols)
{
    ElfImage image = load_elf(kImages + "tiny.elf");
    const ElfSymbol& add3 = image.symbol("add3");
    EXPECT_EQ(add3.value, 4u);
    EXPECT_EQ(add3.size, 12u);
    EXPECT_EQ(add3.type, STT_FUNC);
    EXPECT_EQ(add3.binding, STB_GLOBAL);
    EXPECT_EQ(image.symbol("counter").type, STT_OBJECT);
    try {
        image.symbol("lcd_putc");
        FAIL() << "a missing symbol must throw";
    } catch (const ElfError& e) {
        EXPECT_NE(std::string(e.what()).find("no symbol named 'lcd_putc'"), std::string::npos)
            << e.what();
    }
}

TEST_F(ElfLoader, CallRunsAFunctionAndReturnsItsResult)
{
    ElfImage image = load_elf(kImages + "tiny.elf");
    load_into(image, memory);
    EXPECT_EQ(cpu.call(image.symbol("add3").value, {40, 1, 1, 0}, 100), 42u);
    EXPECT_EQ(cpu.pc(), Cpu::kCallSentinel);
    EXPECT_EQ(time.now(), 1u + 1 + 3) << "add, add, bx lr";
    EXPECT_THROW(cpu.call(image.symbol("_start").value, {}, 100), std::runtime_error)
        << "a function that never returns";
}

struct BadFile {
    const char* what;
    std::string path;
    const char* message;
};

std::vector<BadFile> bad_files()
{
    return {
        {"missing file", kImages + "no-such.elf", "cannot be opened"},
        {"not ELF at all", patched_image("junk.elf", 0, {'j', 'u', 'n', 'k'}), "not an ELF file"},
        {"x86-64 program", "/bin/true", "not a 32-bit (ELFCLASS32) file"},
        {"ELF64 header", patched_image("class64.elf", EI_CLASS, {ELFCLASS64}),
         "not a 32-bit (ELFCLASS32) file"},
        {"ELF32 for another machine", patched_image("i386.elf", 18, {EM_386, 0}),
         "not for ARM (e_machine 3)"},
        {"relocatable object", kImages + "tiny.o", "not an executable (e_type 1"},
        {"code where the chip has no memory", kImages + "outside.elf",
         "segment 0 loads 20 bytes at 0x20000000, outside flash and RAM"},
    };
}

TEST(ElfLoaderRefuses, EachBadFileWithItsReason)
{
    for (const BadFile& bad : bad_files()) {
        SCOPED_TRACE(bad.what);
        try {
            load_elf(bad.path);
            ADD_FAILURE() << bad.path << " was accepted";
        } catch (const ElfError& e) {
            std::string message = e.what();
            EXPECT_NE(message.find(bad.message), std::string::npos) << message;
            EXPECT_NE(message.find(bad.path), std::string::npos) << message;
        }
    }
}

} // namespace
} // namespace sim::testing
