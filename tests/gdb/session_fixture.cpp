#include "session_fixture.h"

namespace gdbtest {

std::string Session::feed(std::string_view bytes)
{
    server.receive(bytes);
    return server.take_output();
}

std::vector<std::string> Session::packets_in(const std::string& output)
{
    sim::GdbPacketDecoder decoder;
    std::vector<sim::GdbInput> inputs;
    decoder.feed(output, inputs);
    EXPECT_FALSE(decoder.in_packet()) << "cut-off reply: " << output;
    std::vector<std::string> packets;
    for (const auto& input : inputs) {
        EXPECT_NE(input.kind, sim::GdbInput::Kind::BadPacket) << output;
        if (input.kind == sim::GdbInput::Kind::Packet)
            packets.push_back(input.payload);
    }
    return packets;
}

std::vector<std::string> Session::send(std::string_view payload)
{
    const std::string output = feed(sim::gdb_frame(payload));
    if (acks_expected)
        EXPECT_TRUE(output.starts_with("+")) << payload << " got " << output;
    else
        EXPECT_FALSE(output.starts_with("+")) << payload << " got " << output;
    return packets_in(output);
}

std::string Session::ask(std::string_view payload)
{
    auto replies = send(payload);
    EXPECT_EQ(replies.size(), 1u) << payload;
    return replies.empty() ? "<no reply>" : replies.front();
}

std::string Session::run_until_stop(unsigned max_slices)
{
    for (unsigned n = 0; n < max_slices && server.target_running(); ++n)
        server.run_target_slice();
    auto replies = packets_in(server.take_output());
    EXPECT_EQ(replies.size(), 1u);
    return replies.empty() ? "<still running>" : replies.front();
}

} // namespace gdbtest
