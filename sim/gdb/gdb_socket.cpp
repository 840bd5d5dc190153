#include "gdb_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace sim {

namespace {

[[noreturn]] void fail(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

GdbConnection::GdbConnection(GdbConnection&& other) noexcept
    : fd_(std::exchange(other.fd_, -1))
{
}

GdbConnection& GdbConnection::operator=(GdbConnection&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

std::string GdbConnection::receive()
{
    if (fd_ < 0)
        return {};
    char buffer[4096];
    ssize_t n;
    do {
        n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return {};
    if (n <= 0) {
        close();
        return {};
    }
    return std::string(buffer, static_cast<std::size_t>(n));
}

bool GdbConnection::send(std::string_view bytes)
{
    while (!bytes.empty() && fd_ >= 0) {
        // MSG_NOSIGNAL: a debugger that went away is a closed connection,
        // not a SIGPIPE that ends the simulator.
        ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            close();
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return fd_ >= 0;
}

void GdbConnection::finish_sending()
{
    if (fd_ >= 0)
        ::shutdown(fd_, SHUT_WR);
}

void GdbConnection::close()
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
}

GdbListener::GdbListener(std::uint16_t port)
{
    // Non-blocking: a debugger that gave up between the wait and the accept
    // leaves nothing to accept, and the accept must not wait for the next.
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0)
        fail("gdb listener socket");
    int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0 ||
        ::listen(fd_, 1) < 0) {
        int saved = errno;
        ::close(fd_);
        errno = saved;
        fail(("gdb listener on 127.0.0.1:" + std::to_string(port)).c_str());
    }
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
}

GdbListener::~GdbListener()
{
    ::close(fd_);
}

std::optional<GdbConnection> GdbListener::accept()
{
    int client;
    do {
        client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    } while (client < 0 && errno == EINTR);
    if (client < 0)
        return std::nullopt;
    // Packets are small and answered one by one: send each at once.
    int on = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return GdbConnection(client);
}

void wait_for_input(std::span<const int> fds, int timeout_ms)
{
    std::vector<pollfd> polled;
    for (int fd : fds)
        if (fd >= 0)
            polled.push_back({fd, POLLIN, 0});
    ::poll(polled.data(), polled.size(), timeout_ms);
}

} // namespace sim
