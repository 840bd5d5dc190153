// The server behind a real TCP socket on the loopback interface, served as
// the program serves it: a whole session, Ctrl-C while the target runs, a
// second debugger turned away, the program's end told, and debuggers that
// vanish.
#include "gdb_socket.h"
#include "loopback_client.h"
#include "served_port.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace gdbtest {
namespace {

using Event = sim::GdbPort::Event;

// One port, one debugger, served as the program serves it.
class LoopbackSession : public ::testing::Test {
protected:
    FakeArmTarget target;
    ServedPort served{target};
    LoopbackClient client{served.port()};
};

TEST_F(LoopbackSession, RunsToABreakpointAndDetaches)
{
    client.send_raw("+");
    client.send_packet("?");
    EXPECT_EQ(client.next_packet(), "T05thread:1;");
    client.send_packet("Z0,40,4");
    EXPECT_EQ(client.next_packet(), "OK");
    client.send_packet("c");
    EXPECT_EQ(client.next_packet(), "T05thread:1;");
    client.send_packet("p f");
    EXPECT_EQ(client.next_packet(), "E01");
    client.send_packet("pf");
    EXPECT_EQ(client.next_packet(), "40000000");
    client.send_packet("D");
    EXPECT_EQ(client.next_packet(), "OK");
    EXPECT_EQ(client.next_packet(), "");
    EXPECT_TRUE(client.closed()) << "the server closes after a detach";

    EXPECT_EQ(served.events(), (std::vector{Event::Attached, Event::Detached}));
    EXPECT_TRUE(target.breakpoints.empty());
}

TEST_F(LoopbackSession, CtrlCHaltsTheRunningTarget)
{
    client.send_packet("QStartNoAckMode");
    EXPECT_EQ(client.next_packet(), "OK");
    client.send_packet("c");
    client.send_raw("\x03");
    EXPECT_EQ(client.next_packet(), "T02thread:1;");
    client.send_packet("k");
    EXPECT_EQ(client.next_packet(), "");

    EXPECT_EQ(served.events(), (std::vector{Event::Attached, Event::Killed}));
    EXPECT_TRUE(target.killed);
}

TEST_F(LoopbackSession, ASecondDebuggerIsRefusedAndTheFirstGoesOn)
{
    client.send_packet("Z0,40,4");
    EXPECT_EQ(client.next_packet(), "OK");
    {
        LoopbackClient second(served.port());
        second.send_packet("qSupported:multiprocess+");
        EXPECT_EQ(second.next_packet(), sim::GdbPort::kRefusal);
        EXPECT_EQ(second.next_packet(), "");
        EXPECT_TRUE(second.closed()) << "let go once answered";
    }
    client.send_packet("c");
    EXPECT_EQ(client.next_packet(), "T05thread:1;");
    client.send_packet("pf");
    EXPECT_EQ(client.next_packet(), "40000000");
    client.send_packet("D");
    EXPECT_EQ(client.next_packet(), "OK");

    EXPECT_EQ(served.events(), (std::vector{Event::Attached, Event::Refused, Event::Detached}));
}

struct ExitCase {
    const char* what;
    const char* last_packet;   // before the program ends
    const char* its_reply;     // none for a resume
    std::uint8_t status;
    const char* told;
};

TEST(GdbProgramExit, TheDebuggerIsToldRunningOrHalted)
{
    const ExitCase cases[] = {
        {"while it runs", "c", nullptr, 0, "W00"},
        {"while it is halted", "?", "T05thread:1;", 0, "W00"},
        {"with a status of its own", "c", nullptr, 1, "W01"},
    };
    for (const auto& c : cases) {
        FakeArmTarget target;
        ServedPort served(target);
        LoopbackClient client(served.port());
        client.send_packet("Z0,1000,4");   // outside the loop: never met
        EXPECT_EQ(client.next_packet(), "OK");
        client.send_packet(c.last_packet);
        if (c.its_reply) {
            EXPECT_EQ(client.next_packet(), c.its_reply) << c.what;
        }
        served.exit_target(c.status);
        EXPECT_EQ(client.next_packet(), c.told) << c.what;
        // Told, the debugger hangs up; the server closes its end in turn.
        client.hang_up();
        EXPECT_EQ(client.next_packet(), "") << c.what;
        EXPECT_TRUE(client.closed()) << c.what;
        EXPECT_EQ(served.events(), std::vector{Event::Attached}) << c.what;
        EXPECT_TRUE(target.breakpoints.empty()) << c.what;
    }
}

struct DropCase {
    const char* what;
    const char* last_words;   // sent before the debugger goes away
};

TEST(GdbConnectionLoss, EndsTheSessionAndFreesTheTarget)
{
    const DropCase cases[] = {
        {"while halted", ""},
        {"while running", "$c#63"},
        {"in the middle of a packet", "$m40000000,"},
    };
    for (const auto& c : cases) {
        FakeArmTarget target;
        ServedPort served(target);
        {
            LoopbackClient client(served.port());
            client.send_packet("Z0,80,4");
            client.send_packet("Z2,40000000,4");
            EXPECT_EQ(client.next_packet(), "OK");
            EXPECT_EQ(client.next_packet(), "OK");
            client.send_raw(c.last_words);
        }
        EXPECT_EQ(served.events(), (std::vector{Event::Attached, Event::Disconnected})) << c.what;
        EXPECT_TRUE(target.breakpoints.empty()) << c.what;
        EXPECT_TRUE(target.watchpoints.empty()) << c.what;
        EXPECT_FALSE(target.killed) << c.what;
    }
}

// The kernel's table of TCP sockets: the local address of the one listening
// on `port`, as hex of the address bytes in memory order ("0100007F").
std::string listening_address(std::uint16_t port)
{
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);   // column titles
    char wanted_port[8];
    std::snprintf(wanted_port, sizeof wanted_port, ":%04X", port);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (state == "0A" && local.ends_with(wanted_port))
            return local.substr(0, local.find(':'));
    }
    return "not listening";
}

TEST(GdbListener, ListensOnLoopbackOnly)
{
    sim::GdbListener listener{0};
    ASSERT_NE(listener.port(), 0);
    EXPECT_EQ(listening_address(listener.port()), "0100007F");
}

TEST(GdbListener, PortInUseIsAnError)
{
    sim::GdbListener first{0};
    EXPECT_THROW(sim::GdbListener second{first.port()}, std::system_error);
}

} // namespace
} // namespace gdbtest
