// The TCP side of the debugger link: a listener bound to 127.0.0.1 only (the
// simulator's memory is not for the network), and the connections it
// accepts. Nothing here blocks: the program waits for input on all of them
// at once (wait_for_input) and then takes what has come.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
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
    int fd() const { return fd_; }
    // Whatever has arrived, without waiting. End of stream or an error
    // closes the connection and answers an empty string.
    std::string receive();
    // All of it, or the connection is closed and the answer is false.
    bool send(std::string_view bytes);
    // Nothing more will be sent: the peer reads what was sent and then the
    // end of the stream, and closes its side. Closing while the peer's
    // bytes are still unread would reset the connection instead, and could
    // take the last reply with it.
    void finish_sending();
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
    int fd() const { return fd_; }
    // The next debugger that has connected, if one has.
    std::optional<GdbConnection> accept();

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

// Waits until one of `fds` (negative ones are ignored) has input or its
// peer has gone, for at most `timeout_ms` (-1: no limit). A signal ends the
// wait early.
void wait_for_input(std::span<const int> fds, int timeout_ms);

} // namespace sim
