#include "elf_loader.h"

#include "lpc2148_map.h"
#include "memory_map.h"
#include "hex.h"

#include <gelf.h>
#include <libelf.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace sim {
namespace {

bool fits_in_memory(std::uint64_t address, std::uint64_t length)
{
    return lpc2148::in_flash(address, length) || lpc2148::in_ram(address, length);
}

// The file and its libelf descriptor, closed together.
class ElfFile {
public:
    explicit ElfFile(const std::string& path) : path_(path)
    {
        if (elf_version(EV_CURRENT) == EV_NONE)
            fail("libelf is out of date");
        fd_ = ::open(path.c_str(), O_RDONLY);
        if (fd_ < 0)
            fail(std::string("cannot be opened: ") + std::strerror(errno));
        elf_ = elf_begin(fd_, ELF_C_READ, nullptr);
        if (!elf_)
            fail(std::string("cannot be read: ") + elf_errmsg(-1));
    }
    ~ElfFile()
    {
        if (elf_)
            elf_end(elf_);
        if (fd_ >= 0)
            ::close(fd_);
    }
    ElfFile(const ElfFile&) = delete;
    ElfFile& operator=(const ElfFile&) = delete;

    Elf* get() const { return elf_; }
    [[noreturn]] void fail(const std::string& why) const
    {
        throw ElfError("ELF file " + path_ + ": " + why);
    }

private:
    std::string path_;
    int fd_ = -1;
    Elf* elf_ = nullptr;
};

GElf_Ehdr check_header(const ElfFile& file)
{
    if (elf_kind(file.get()) != ELF_K_ELF)
        file.fail("not an ELF file");
    if (gelf_getclass(file.get()) != ELFCLASS32)
        file.fail("not a 32-bit (ELFCLASS32) file");
    GElf_Ehdr header;
    if (!gelf_getehdr(file.get(), &header))
        file.fail(std::string("unreadable ELF header: ") + elf_errmsg(-1));
    if (header.e_ident[EI_DATA] != ELFDATA2LSB)
        file.fail("not little-endian");
    if (header.e_machine != EM_ARM)
        file.fail("not for ARM (e_machine " + std::to_string(header.e_machine) + ")");
    if (header.e_type != ET_EXEC)
        file.fail("not an executable (e_type " + std::to_string(header.e_type) +
                  "; a relocatable object must be linked first)");
    return header;
}

void read_segments(const ElfFile& file, ElfImage& image)
{
    std::size_t count = 0;
    if (elf_getphdrnum(file.get(), &count) != 0)
        file.fail(std::string("unreadable program headers: ") + elf_errmsg(-1));
    std::size_t size = 0;
    char* raw = elf_rawfile(file.get(), &size);
    for (std::size_t i = 0; i < count; ++i) {
        GElf_Phdr ph;
        if (!gelf_getphdr(file.get(), int(i), &ph))
            file.fail("unreadable program header " + std::to_string(i));
        if (ph.p_type != PT_LOAD || ph.p_memsz == 0)
            continue;
        std::string which = "segment " + std::to_string(i);
        if (!fits_in_memory(ph.p_paddr, ph.p_filesz))
            file.fail(which + " loads " + std::to_string(ph.p_filesz) + " bytes at " +
                      hex(ph.p_paddr) + ", outside flash and RAM");
        if (!fits_in_memory(ph.p_vaddr, ph.p_memsz))
            file.fail(which + " runs at " + hex(ph.p_vaddr) + " with " +
                      std::to_string(ph.p_memsz) + " bytes, outside flash and RAM");
        if (ph.p_offset + ph.p_filesz > size)
            file.fail(which + " extends past the end of the file");
        ElfSegment segment;
        segment.load_address = std::uint32_t(ph.p_paddr);
        segment.virtual_address = std::uint32_t(ph.p_vaddr);
        segment.memory_size = std::uint32_t(ph.p_memsz);
        segment.bytes.assign(raw + ph.p_offset, raw + ph.p_offset + ph.p_filesz);
        image.segments.push_back(std::move(segment));
    }
    if (image.segments.empty())
        file.fail("has no loadable segment");
}

void read_symbols(const ElfFile& file, ElfImage& image)
{
    Elf_Scn* section = nullptr;
    while ((section = elf_nextscn(file.get(), section))) {
        GElf_Shdr sh;
        if (!gelf_getshdr(section, &sh) || sh.sh_type != SHT_SYMTAB || sh.sh_entsize == 0)
            continue;
        Elf_Data* data = elf_getdata(section, nullptr);
        std::size_t count = sh.sh_size / sh.sh_entsize;
        for (std::size_t i = 1; data && i < count; ++i) {
            GElf_Sym sym;
            if (!gelf_getsym(data, int(i), &sym))
                continue;
            const char* name = elf_strptr(file.get(), sh.sh_link, sym.st_name);
            if (!name || !*name || GELF_ST_TYPE(sym.st_info) == STT_SECTION ||
                GELF_ST_TYPE(sym.st_info) == STT_FILE)
                continue;
            ElfSymbol s{name, std::uint32_t(sym.st_value), std::uint32_t(sym.st_size),
                        static_cast<unsigned char>(GELF_ST_TYPE(sym.st_info)),
                        static_cast<unsigned char>(GELF_ST_BIND(sym.st_info))};
            auto [it, added] = image.symbols.emplace(s.name, s);
            if (!added && it->second.binding == STB_LOCAL && s.binding != STB_LOCAL)
                it->second = s;
        }
    }
}

} // namespace

const ElfSymbol* ElfImage::find_symbol(const std::string& name) const
{
    auto it = symbols.find(name);
    return it == symbols.end() ? nullptr : &it->second;
}

const ElfSymbol& ElfImage::symbol(const std::string& name) const
{
    if (const ElfSymbol* s = find_symbol(name))
        return *s;
    throw ElfError("ELF file " + path + ": no symbol named '" + name + "'");
}

ElfImage load_elf(const std::string& path)
{
    ElfFile file(path);
    GElf_Ehdr header = check_header(file);
    ElfImage image;
    image.path = path;
    image.entry = std::uint32_t(header.e_entry);
    read_segments(file, image);
    read_symbols(file, image);
    return image;
}

void load_into(const ElfImage& image, MemoryMap& memory)
{
    for (const ElfSegment& segment : image.segments)
        memory.write_bytes(segment.load_address, segment.bytes);
}

} // namespace sim
