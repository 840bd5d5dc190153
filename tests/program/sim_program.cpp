#include "program/sim_program.h"

#include "elf_loader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace program_test {

namespace {

std::string read_all(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::filesystem::path scratch_dir()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    auto dir = std::filesystem::path(TEST_DATA_DIR) / "program_scratch" /
               (std::string(test->test_suite_name()) + "." + test->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::filesystem::path write_file(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

ProgramRun run_sim(const std::vector<std::string>& args)
{
    auto runs = std::filesystem::path(TEST_DATA_DIR) / "program_scratch" / "runs";
    std::filesystem::create_directories(runs);
    static int serial = 0;
    std::string stem = (runs / ("run" + std::to_string(getpid()) + "_" + std::to_string(++serial))).string();
    std::string out_path = stem + ".out", err_path = stem + ".err";

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<std::string> argv_text{SIM_PROGRAM};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_text)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    ProgramRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, SIM_PROGRAM, &files, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status))
            run.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&files);
    run.out = read_all(out_path);
    run.err = read_all(err_path);
    std::filesystem::remove(out_path);
    std::filesystem::remove(err_path);
    return run;
}

std::vector<Frame> frames_of(const std::string& out)
{
    std::vector<Frame> frames;
    std::istringstream lines(out);
    std::string first, second;
    while (std::getline(lines, first) && std::getline(lines, second)) {
        Frame f;
        auto bar = first.find('|');
        auto bar2 = second.find('|');
        if (first.rfind("[", 0) != 0 || bar == std::string::npos || bar2 == std::string::npos)
            break;
        f.seconds = std::stod(first.substr(1));
        f.line1 = first.substr(bar + 1, first.size() - bar - 2);
        f.line2 = second.substr(bar2 + 1, second.size() - bar2 - 2);
        frames.push_back(f);
    }
    return frames;
}

std::string firmware_elf() { return FIRMWARE_ELF; }

std::string firmware_bytes(const std::string& symbol, std::size_t count)
{
    static const sim::ElfImage image = sim::load_elf(FIRMWARE_ELF);
    std::uint32_t address = image.symbol(symbol).value;
    for (const sim::ElfSegment& s : image.segments)
        if (address >= s.load_address && address + count <= s.load_address + s.bytes.size())
            return std::string(s.bytes.begin() + (address - s.load_address),
                               s.bytes.begin() + (address - s.load_address + count));
    ADD_FAILURE() << symbol << " is not in the image's loaded bytes";
    return {};
}

} // namespace program_test
