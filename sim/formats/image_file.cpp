#include "image_file.h"

#include "elf_loader.h"
#include "intel_hex.h"
#include "lpc2148_map.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace sim {
namespace {

// Closed whichever way the reading ends.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

[[noreturn]] void fail(const std::string& path, const std::string& why)
{
    throw ImageError("image " + path + ": " + why);
}

bool named(const std::string& path, std::initializer_list<const char*> extensions)
{
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const char* e) { return lower.ends_with(e); });
}

} // namespace

std::vector<std::uint8_t> read_image_file(const std::string& path)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        fail(path, std::string("cannot be opened: ") + std::strerror(errno));
    struct stat status;
    if (::fstat(file.get(), &status) == 0 && S_ISDIR(status.st_mode))
        fail(path, "is a directory");
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 64 * 1024> chunk;
    for (;;) {
        const ssize_t n = ::read(file.get(), chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(path, std::string("cannot be read: ") + std::strerror(errno));
        if (n == 0)
            return bytes;
        if (bytes.size() + std::size_t(n) > kMaxImageFileBytes)
            fail(path, "larger than " + std::to_string(kMaxImageFileBytes >> 20) +
                       " MiB, which no firmware image is");
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
    }
}

std::optional<ImageFormat> image_format(std::span<const std::uint8_t> bytes, const std::string& path)
{
    static constexpr std::uint8_t kElfMagic[] = {0x7F, 'E', 'L', 'F'};
    if (bytes.size() >= 4 && std::equal(std::begin(kElfMagic), std::end(kElfMagic), bytes.begin()))
        return ImageFormat::Elf;
    if (named(path, {".bin"}))
        return ImageFormat::RawBinary;
    if ((!bytes.empty() && bytes[0] == ':') || named(path, {".hex", ".ihex", ".ihx"}))
        return ImageFormat::IntelHex;
    if (named(path, {".elf", ".axf"}))
        return ImageFormat::Elf;
    return std::nullopt;
}

FirmwareImage load_image_file(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = read_image_file(path);
    const std::optional<ImageFormat> format = image_format(bytes, path);
    if (!format)
        fail(path, "not an ELF file (no 0x7F 'ELF' at its start), nor Intel HEX (no ':' record); "
                   "a raw binary image must be named *.bin");
    if (*format == ImageFormat::Elf)
        return load_elf(bytes, path);
    if (*format == ImageFormat::IntelHex)
        return load_intel_hex(bytes, path);
    return load_raw_binary(bytes, path);
}

FirmwareImage load_raw_binary(std::span<const std::uint8_t> bytes, const std::string& name)
{
    if (bytes.empty())
        throw ImageError("binary image " + name + ": is empty");
    if (!lpc2148::in_flash(lpc2148::kFlashBase, bytes.size()))
        throw ImageError("binary image " + name + ": " + std::to_string(bytes.size()) +
                         " bytes, more than the " + std::to_string(lpc2148::kFlashSize) +
                         " bytes of flash");
    ImageSegment flash;
    flash.load_address = flash.virtual_address = lpc2148::kFlashBase;
    flash.memory_size = std::uint32_t(bytes.size());
    flash.bytes.assign(bytes.begin(), bytes.end());
    return FirmwareImage{name, lpc2148::kFlashBase, {std::move(flash)}, {}};
}

} // namespace sim
