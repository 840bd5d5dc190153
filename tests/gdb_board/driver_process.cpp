#include "gdb_board/driver_process.h"

#include <csignal>
#include <cstdlib>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace gdbtest {
namespace {

constexpr std::string_view kListening = "gdb: listening on 127.0.0.1:";

} // namespace

DriverProcess::DriverProcess(double run_on_ms, const std::string& image)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return;
    const std::string run_on = std::to_string(run_on_ms);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::dup2(fds[1], STDERR_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execl(GDB_BOARD_DRIVER, GDB_BOARD_DRIVER, image.c_str(), run_on.c_str(), nullptr);
        std::_Exit(127);
    }
    ::close(fds[1]);
    output_fd_ = fds[0];
    // Read until the line that names the port, or until the driver ends.
    char buffer[256];
    for (;;) {
        const auto at = output_.find(kListening);
        if (at != std::string::npos && output_.find('\n', at) != std::string::npos) {
            port_ = std::uint16_t(std::stoul(output_.substr(at + kListening.size())));
            return;
        }
        const ssize_t n = ::read(output_fd_, buffer, sizeof buffer);
        if (n <= 0)
            return;
        output_.append(buffer, std::size_t(n));
    }
}

DriverProcess::Ended DriverProcess::wait()
{
    Ended ended;
    if (pid_ <= 0)
        return ended;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(output_fd_, buffer, sizeof buffer)) > 0)
        output_.append(buffer, std::size_t(n));
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    ended.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ended.output = output_;
    return ended;
}

DriverProcess::~DriverProcess()
{
    // A test that failed half-way leaves the driver waiting for a debugger.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (output_fd_ >= 0)
        ::close(output_fd_);
}

} // namespace gdbtest
