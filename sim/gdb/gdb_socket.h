// The TCP side of the debugger link: a listener bound to 127.0.0.1 only (the
// simulator's memory is not for the network), and the one connection it
// accepts. Reads can poll without waiting, so that a running target can look
// for the debugger's interrupt byte between slices.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sim {

class GdbConnection {
public:
    explicit GdbConnection(int fd) : fd_(fd) {}
    GdbConnection(GdbConnection&& other) noexcept;
    GdbConnection& operator=(GdbConnection&& other) noexcept;
    GdbConnection(const GdbConnection&) = delete;
    GdbConnection& operator=(const GdbConnection&) = delete;
    ~GdbConnection() { close(); }

    bool is_open() const { return fd_ >= 0; }
    // Whatever has arrived, waiting until something does (wait = true) or
    // not at all. End of stream or an error closes the connection and
    // answers an empty string.
    std::string receive(bool wait);
    // All of it, or the connection is closed and the answer is false.
    bool send(std::string_view bytes);
    void close();

private:
    int fd_;
};

class GdbListener {
public:
    // Port 0 lets the system choose; port() tells which it chose.
    // Throws std::system_error when the port cannot be had, e.g. "gdb
    // listener on 127.0.0.1:3333: Address already in use".
    explicit GdbListener(std::uint16_t port);
    GdbListener(const GdbListener&) = delete;
    GdbListener& operator=(const GdbListener&) = delete;
    ~GdbListener();

    std::uint16_t port() const { return port_; }
    // Blocks until a debugger connects. Throws std::system_error on failure.
    GdbConnection accept();

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

} // namespace sim
