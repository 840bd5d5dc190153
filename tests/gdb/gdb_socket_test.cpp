// The server behind a real TCP socket on the loopback interface: a whole
// session, Ctrl-C while the target runs, and debuggers that vanish.
#include "fake_arm_target.h"
#include "gdb_session.h"
#include "gdb_socket.h"
#include "loopback_client.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <sstream>

namespace gdbtest {
namespace {

// One listener, one debugger, the session served on a thread of its own
// until it ends; the target is only looked at once the session is over.
class LoopbackSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        ended = std::async(std::launch::async, [this] {
            sim::GdbConnection connection = listener.accept();
            return sim::serve_gdb_connection(connection, target);
        });
        client.emplace(listener.port());
    }

    sim::GdbSessionEnd session_end() { return ended.get(); }

    FakeArmTarget target;
    sim::GdbListener listener{0};
    std::future<sim::GdbSessionEnd> ended;
    std::optional<LoopbackClient> client;
};

TEST_F(LoopbackSession, RunsToABreakpointAndDetaches)
{
    client->send_raw("+");
    client->send_packet("?");
    EXPECT_EQ(client->next_packet(), "T05thread:1;");
    client->send_packet("Z0,40,4");
    EXPECT_EQ(client->next_packet(), "OK");
    client->send_packet("c");
    EXPECT_EQ(client->next_packet(), "T05thread:1;");
    client->send_packet("p f");
    EXPECT_EQ(client->next_packet(), "E01");
    client->send_packet("pf");
    EXPECT_EQ(client->next_packet(), "40000000");
    client->send_packet("D");
    EXPECT_EQ(client->next_packet(), "OK");
    EXPECT_EQ(client->next_packet(), "");
    EXPECT_TRUE(client->closed()) << "the server closes after a detach";

    EXPECT_EQ(session_end(), sim::GdbSessionEnd::Detached);
    EXPECT_TRUE(target.breakpoints.empty());
}

TEST_F(LoopbackSession, CtrlCHaltsTheRunningTarget)
{
    client->send_packet("QStartNoAckMode");
    EXPECT_EQ(client->next_packet(), "OK");
    client->send_packet("c");
    client->send_raw("\x03");
    EXPECT_EQ(client->next_packet(), "T02thread:1;");
    client->send_packet("k");
    EXPECT_EQ(client->next_packet(), "");

    EXPECT_EQ(session_end(), sim::GdbSessionEnd::Killed);
    EXPECT_TRUE(target.killed);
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
        sim::GdbListener listener{0};
        auto ended = std::async(std::launch::async, [&] {
            sim::GdbConnection connection = listener.accept();
            return sim::serve_gdb_connection(connection, target);
        });
        {
            LoopbackClient client(listener.port());
            client.send_packet("Z0,80,4");
            client.send_packet("Z2,40000000,4");
            EXPECT_EQ(client.next_packet(), "OK");
            EXPECT_EQ(client.next_packet(), "OK");
            client.send_raw(c.last_words);
        }
        EXPECT_EQ(ended.get(), sim::GdbSessionEnd::Disconnected) << c.what;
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
