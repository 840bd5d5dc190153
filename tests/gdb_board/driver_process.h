// The test driver (driver/driver.cpp) as a child process: started on the
// firmware, it listens on a port of the system's choosing and says which on
// its output; the tests connect there and, once the session is over, read
// what the board did next.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

namespace gdbtest {

class DriverProcess {
public:
    // Starts the driver on `image` and waits until it listens. After the
    // session the board runs on for `run_on_ms` of virtual time.
    explicit DriverProcess(double run_on_ms, const std::string& image = FIRMWARE_ELF);
    ~DriverProcess();
    DriverProcess(const DriverProcess&) = delete;
    DriverProcess& operator=(const DriverProcess&) = delete;

    // 0 when the driver never got to listen.
    std::uint16_t port() const { return port_; }

    struct Ended {
        int exit_status = -1;   // -1: it did not exit normally
        std::string output;     // stdout and stderr together
    };
    // Waits for the driver to end, after its session.
    Ended wait();

private:
    pid_t pid_ = -1;
    int output_fd_ = -1;
    std::string output_;
    std::uint16_t port_ = 0;
};

} // namespace gdbtest
