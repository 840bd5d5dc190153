// A file that is no image at all is refused with its reason, and a refused
// file leaves no descriptor open.
#include "elf_loader.h"
#include "formats_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace formats_test {
namespace {

struct NoImage {
    const char* name;
    std::function<std::string()> path;
    std::string message;
    friend void PrintTo(const NoImage& c, std::ostream* os) { *os << c.name; }
};

class NotAnImage : public ::testing::TestWithParam<NoImage> {};

TEST_P(NotAnImage, IsRefusedWithItsReason)
{
    const std::string path = GetParam().path();
    expect_refused([&] { sim::load_elf(path); }, path + ": " + GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Formats, NotAnImage, ::testing::Values(
    NoImage{"missing", [] { return core_image("none.hex"); }, "cannot be opened: No such file"},
    NoImage{"folder", [] { return std::filesystem::path(core_image("tiny.elf")).parent_path().string(); },
            "is a directory"},
    NoImage{"endless_device", [] { return std::string("/dev/zero"); },
            "larger than 64 MiB, which no firmware image is"}),
    [](const ::testing::TestParamInfo<NoImage>& info) { return std::string(info.param.name); });

std::size_t open_descriptors()
{
    const auto fds = std::filesystem::directory_iterator("/proc/self/fd");
    return std::size_t(std::distance(begin(fds), end(fds)));
}

TEST(ImageFile, RefusedLoadsLeaveNoDescriptorOpen)
{
    const std::vector<std::string> refused = {
        std::filesystem::path(core_image("tiny.elf")).parent_path().string(),   // opened, then refused
        write_scratch("junk.elf", text_bytes("junk")),
        core_image("tiny.o"),
    };
    const std::size_t before = open_descriptors();
    for (int i = 0; i < 100; ++i)
        for (const std::string& path : refused)
            EXPECT_THROW(sim::load_elf(path), sim::ImageError) << path;
    EXPECT_EQ(open_descriptors(), before);
}

} // namespace
} // namespace formats_test
