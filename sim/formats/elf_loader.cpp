#include "elf_loader.h"

#include "hex.h"
#include "image_file.h"

#include <gelf.h>
#include <libelf.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace sim {
namespace {

struct ElfEnd {
    void operator()(Elf* elf) const { elf_end(elf); }
};

// The file's bytes and libelf's view of them, released together however
// the reading ends.
class ElfFile {
public:
    ElfFile(std::span<const std::uint8_t> bytes, const std::string& name)
        : name_(name), bytes_(bytes.begin(), bytes.end())
    {
        if (elf_version(EV_CURRENT) == EV_NONE)
            fail("libelf is out of date");
        if (bytes_.empty())
            fail("not an ELF file (it is empty)");
        elf_.reset(elf_memory(reinterpret_cast<char*>(bytes_.data()), bytes_.size()));
        if (!elf_)
            fail(std::string("cannot be read: ") + elf_errmsg(-1));
    }

    Elf* get() const { return elf_.get(); }
    std::span<const std::uint8_t> bytes() const { return bytes_; }
    [[noreturn]] void fail(const std::string& why) const
    {
        throw ElfError("ELF file " + name_ + ": " + why);
    }

private:
    std::string name_;
    std::vector<std::uint8_t> bytes_;   // libelf reads them in place: they outlive elf_
    std::unique_ptr<Elf, ElfEnd> elf_;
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

// libelf reads program headers of its own size whatever e_phentsize says,
// and quietly counts only those that fit in the file: both are checked here.
std::size_t program_header_count(const ElfFile& file, const GElf_Ehdr& header)
{
    if (header.e_phnum == PN_XNUM)
        file.fail("more than 65534 program headers");
    const std::size_t count = header.e_phnum;
    if (count == 0)
        return 0;
    if (header.e_phentsize != sizeof(Elf32_Phdr))
        file.fail("program headers of " + std::to_string(header.e_phentsize) +
                  " bytes (e_phentsize), not the " + std::to_string(sizeof(Elf32_Phdr)) +
                  " of an ELF32 program header");
    const std::uint64_t end = header.e_phoff + std::uint64_t(count) * sizeof(Elf32_Phdr);
    if (end > file.bytes().size())
        file.fail("cut short inside its program headers: " + std::to_string(count) +
                  " of them end at byte " + std::to_string(end) + ", the file has " +
                  std::to_string(file.bytes().size()));
    return count;
}

ImageSegment read_segment(const ElfFile& file, const GElf_Phdr& ph, const std::string& which)
{
    if (ph.p_filesz > ph.p_memsz) {
        if (ph.p_memsz == 0)
            file.fail(which + " has " + std::to_string(ph.p_filesz) +
                      " bytes in the file but takes no memory (p_memsz 0)");
        file.fail(which + " has more bytes in the file (" + std::to_string(ph.p_filesz) +
                  ") than in memory (" + std::to_string(ph.p_memsz) + ")");
    }
    if (!fits_in_memory(ph.p_paddr, ph.p_filesz))
        file.fail(which + " loads " + std::to_string(ph.p_filesz) + " bytes at " +
                  hex(ph.p_paddr) + ", outside flash and RAM");
    if (!fits_in_memory(ph.p_vaddr, ph.p_memsz))
        file.fail(which + " runs at " + hex(ph.p_vaddr) + " with " +
                  std::to_string(ph.p_memsz) + " bytes, outside flash and RAM");
    const auto bytes = file.bytes();
    if (ph.p_offset > bytes.size() || ph.p_filesz > bytes.size() - ph.p_offset)
        file.fail(which + " extends past the end of the file");
    ImageSegment segment;
    segment.load_address = std::uint32_t(ph.p_paddr);
    segment.virtual_address = std::uint32_t(ph.p_vaddr);
    segment.memory_size = std::uint32_t(ph.p_memsz);
    const auto from = bytes.begin() + std::ptrdiff_t(ph.p_offset);
    segment.bytes.assign(from, from + std::ptrdiff_t(ph.p_filesz));
    return segment;
}

// Two segments may neither load bytes at the same address nor run at it.
void check_overlaps(const ElfFile& file, const std::vector<std::size_t>& index,
                    const std::vector<ImageSegment>& segments)
{
    std::vector<ImageRange> loads, runs;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const ImageSegment& s = segments[i];
        loads.push_back({s.load_address, s.load_address + std::uint64_t(s.bytes.size()), index[i]});
        runs.push_back({s.virtual_address, s.virtual_address + std::uint64_t(s.memory_size), index[i]});
    }
    auto both = [](const std::pair<ImageRange, ImageRange>& o) {
        const auto [first, second] = std::minmax(o.first.owner, o.second.owner);
        return "segments " + std::to_string(first) + " and " + std::to_string(second) + " both ";
    };
    if (auto o = first_overlap(loads))
        file.fail(both(*o) + "load bytes at " + hex(o->second.start));
    if (auto o = first_overlap(runs))
        file.fail(both(*o) + "run at " + hex(o->second.start));
}

void read_segments(const ElfFile& file, const GElf_Ehdr& header, ElfImage& image)
{
    const std::size_t count = program_header_count(file, header);
    std::vector<std::size_t> index;   // the program header of each segment kept
    for (std::size_t i = 0; i < count; ++i) {
        GElf_Phdr ph;
        if (!gelf_getphdr(file.get(), int(i), &ph))
            file.fail("unreadable program header " + std::to_string(i));
        if (ph.p_type != PT_LOAD || (ph.p_memsz == 0 && ph.p_filesz == 0))
            continue;
        image.segments.push_back(read_segment(file, ph, "segment " + std::to_string(i)));
        index.push_back(i);
    }
    if (image.segments.empty())
        file.fail("has no loadable segment");
    check_overlaps(file, index, image.segments);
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
            ImageSymbol s{name, std::uint32_t(sym.st_value), std::uint32_t(sym.st_size),
                          static_cast<unsigned char>(GELF_ST_TYPE(sym.st_info)),
                          static_cast<unsigned char>(GELF_ST_BIND(sym.st_info))};
            auto [it, added] = image.symbols.emplace(s.name, s);
            if (!added && it->second.binding == STB_LOCAL && s.binding != STB_LOCAL)
                it->second = s;
        }
    }
}

} // namespace

ElfImage load_elf(std::span<const std::uint8_t> bytes, const std::string& name)
{
    ElfFile file(bytes, name);
    GElf_Ehdr header = check_header(file);
    ElfImage image;
    image.path = name;
    image.entry = std::uint32_t(header.e_entry);
    read_segments(file, header, image);
    if (auto fault = entry_fault(image.entry))
        file.fail(*fault);
    read_symbols(file, image);
    return image;
}

ElfImage load_elf(const std::string& path)
{
    return load_elf(read_image_file(path), path);
}

} // namespace sim
