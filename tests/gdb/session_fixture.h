// A debugging session with the fake target and no socket: the test plays
// GDB, framing its packets and decoding the server's answers.
#pragma once

#include "fake_arm_target.h"
#include "gdb_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gdbtest {

class Session : public ::testing::Test {
protected:
    // Sends one packet; returns the packets the server answered with. Every
    // packet the server accepts must be acked first, as long as acks are on.
    std::vector<std::string> send(std::string_view payload);
    // Sends one packet that must get exactly one answer.
    std::string ask(std::string_view payload);
    // Feeds raw bytes; returns the raw bytes of the answer.
    std::string feed(std::string_view bytes);
    // Runs slices until the target stops; returns the stop reply.
    std::string run_until_stop(unsigned max_slices = 1000);

    std::vector<std::string> packets_in(const std::string& output);

    FakeArmTarget target;
    sim::GdbServer server{target};
    bool acks_expected = true;
};

} // namespace gdbtest
