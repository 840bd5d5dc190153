#include "flash_programmer.h"

#include "boot_loader.h"
#include "lpc2148_map.h"

#include <algorithm>
#include <array>

namespace sim {
namespace {

constexpr std::uint32_t kVectorTableBytes = 32;

// Whether the image's segments write every byte of 0x00-0x1F.
bool gives_vector_table(const FirmwareImage& image)
{
    std::array<bool, kVectorTableBytes> written{};
    for (const ImageSegment& segment : image.segments) {
        const std::uint64_t start = segment.load_address;
        const std::uint64_t end = std::min<std::uint64_t>(start + segment.bytes.size(), kVectorTableBytes);
        for (std::uint64_t a = start; a < end; ++a)
            written[a] = true;
    }
    return std::ranges::all_of(written, [](bool b) { return b; });
}

} // namespace

std::optional<VectorChecksumFix> program_flash(const FirmwareImage& image, MemoryMap& memory)
{
    load_into(image, memory);
    if (!gives_vector_table(image))
        return std::nullopt;
    const std::uint32_t address = lpc2148::kFlashBase + BootLoader::kChecksumAddress;
    const VectorChecksumFix fix{memory.read32(address), vector_checksum(memory)};
    if (fix.image_word == fix.programmed_word)
        return std::nullopt;
    memory.write32(address, fix.programmed_word);
    return fix;
}

} // namespace sim
