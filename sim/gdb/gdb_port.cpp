#include "gdb_port.h"

#include <algorithm>
#include <chrono>

namespace sim {
namespace {

// A peer that never closes its side must not hold on to a connection for
// ever: at most this many are let go at once, and the oldest goes first.
constexpr std::size_t kMaxLeaving = 8;
// How long the program's end waits for the debugger to close after being
// told that the program exited. GDB closes at once.
constexpr auto kGoodbye = std::chrono::seconds(1);

bool is_packet(const GdbInput& input)
{
    return input.kind == GdbInput::Kind::Packet || input.kind == GdbInput::Kind::BadPacket ||
           input.kind == GdbInput::Kind::Oversized;
}

} // namespace

GdbPort::GdbPort(GdbListener& listener, GdbTarget& target, EventListener on_event)
    : listener_(listener), target_(target), on_event_(std::move(on_event))
{
}

void GdbPort::serve(int wait_ms, int other_fd)
{
    std::vector<int> fds = leaving_fds();
    fds.push_back(listener_.fd());
    fds.push_back(other_fd);
    if (connection_)
        fds.push_back(connection_->fd());
    wait_for_input(fds, wait_ms);
    accept_waiting();
    serve_attached();
    tend_leaving();
}

void GdbPort::accept_waiting()
{
    while (std::optional<GdbConnection> connection = listener_.accept()) {
        if (!server_) {
            connection_.emplace(std::move(*connection));
            server_.emplace(target_);
            on_event_(Event::Attached);
            continue;
        }
        // GDB reads nothing before its first packet is answered, so the
        // refusal waits for that packet.
        if (leaving_.size() == kMaxLeaving)
            leaving_.erase(leaving_.begin());
        leaving_.push_back({std::move(*connection), false, {}});
        on_event_(Event::Refused);
    }
}

void GdbPort::serve_attached()
{
    if (!server_)
        return;
    const std::string incoming = connection_->receive();
    server_->receive(incoming);
    flush();
}

void GdbPort::run_target_slice()
{
    if (!server_)
        return;
    server_->run_target_slice();
    flush();
}

void GdbPort::flush()
{
    connection_->send(server_->take_output());
    switch (server_->state()) {
    case GdbSessionState::Attached:
        if (!connection_->is_open()) {
            server_->release_target();
            end_session(Event::Disconnected);
        }
        break;
    case GdbSessionState::Detached:
        end_session(Event::Detached);
        break;
    case GdbSessionState::Killed:
        end_session(Event::Killed);
        break;
    case GdbSessionState::Exited:
        end_session(std::nullopt);
        break;
    }
}

void GdbPort::end_session(std::optional<Event> why)
{
    connection_->finish_sending();
    if (connection_->is_open())
        leaving_.push_back({std::move(*connection_), true, {}});
    connection_.reset();
    server_.reset();
    if (why)
        on_event_(*why);
}

void GdbPort::tend_leaving()
{
    for (Leaving& l : leaving_) {
        const std::string bytes = l.connection.receive();
        if (l.answered || bytes.empty())
            continue;
        std::vector<GdbInput> inputs;
        l.decoder.feed(bytes, inputs);
        if (std::any_of(inputs.begin(), inputs.end(), is_packet)) {
            l.connection.send("+" + gdb_frame(kRefusal));
            l.connection.finish_sending();
            l.answered = true;
        }
    }
    std::erase_if(leaving_, [](const Leaving& l) { return !l.connection.is_open(); });
}

std::vector<int> GdbPort::leaving_fds() const
{
    std::vector<int> fds;
    for (const Leaving& l : leaving_)
        fds.push_back(l.connection.fd());
    return fds;
}

void GdbPort::target_exited(std::uint8_t status)
{
    if (!server_)
        return;
    server_->target_exited(status);
    flush();
    const auto give_up = std::chrono::steady_clock::now() + kGoodbye;
    while (!leaving_.empty() && std::chrono::steady_clock::now() < give_up) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            give_up - std::chrono::steady_clock::now());
        wait_for_input(leaving_fds(), int(left.count()) + 1);
        tend_leaving();
    }
}

} // namespace sim
