#include "served_port.h"

#include <algorithm>

namespace gdbtest {

ServedPort::ServedPort(FakeArmTarget& target)
    : events_(std::async(std::launch::async, [this, &target] { return serve(target); }))
{
}

ServedPort::~ServedPort()
{
    if (events_.valid()) {
        exit_target(0);
        events_.wait();
    }
}

void ServedPort::exit_target(std::uint8_t status)
{
    exit_status_ = status;
}

std::vector<ServedPort::Event> ServedPort::events()
{
    return events_.get();
}

std::vector<ServedPort::Event> ServedPort::serve(FakeArmTarget& target)
{
    std::vector<Event> events;
    sim::GdbPort port(listener_, target, [&](Event e) { events.push_back(e); });
    const auto session_ended = [&] {
        return std::any_of(events.begin(), events.end(),
                           [](Event e) { return e != Event::Attached && e != Event::Refused; });
    };
    while (!session_ended()) {
        if (auto status = exit_status_.load()) {
            port.target_exited(*status);
            break;
        }
        port.serve(port.target_running() ? 0 : 10);
        port.run_target_slice();
    }
    return events;
}

} // namespace gdbtest
