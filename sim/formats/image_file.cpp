#include "image_file.h"

#include "firmware_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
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

} // namespace sim
