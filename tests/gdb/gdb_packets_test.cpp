// The framing layer on its own: what a byte stream from the debugger decodes
// to, however it is split, and that what we frame decodes back unchanged.
#include "gdb_packets.h"
#include "raw_packet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gdbtest::framed_raw;
using sim::GdbInput;
using Kind = GdbInput::Kind;

std::vector<GdbInput> decode(std::string_view bytes)
{
    sim::GdbPacketDecoder decoder;
    std::vector<GdbInput> out;
    decoder.feed(bytes, out);
    return out;
}

std::string describe(const std::vector<GdbInput>& inputs)
{
    static const char* names[] = {"Packet", "BadPacket", "Ack", "Nack", "Interrupt", "Oversized"};
    std::string out;
    for (const auto& i : inputs)
        out += std::string(names[static_cast<int>(i.kind)]) + "(" + i.payload + ") ";
    return out;
}

struct FramingCase {
    const char* what;
    std::string bytes;
    std::string want;   // as describe() prints it
};

TEST(GdbFraming, DecodesEachKindOfInput)
{
    // The checksums are the protocol's: the byte sum of the body modulo 256.
    const FramingCase cases[] = {
        {"plain packet", "$g#67", "Packet(g) "},
        {"upper-case checksum digits", "$OK#9A", "Packet(OK) "},
        {"wrong checksum", "$g#68", "BadPacket() "},
        {"checksum not hex", "$g#6x", "BadPacket() "},
        {"acks and interrupt", "+-\x03", "Ack() Nack() Interrupt() "},
        {"line noise before a packet is dropped", "xyz\r\n$g#67", "Packet(g) "},
        {"a '$' inside a packet starts it again", "$m0,4$g#67", "Packet(g) "},
        {"truncated packet gives nothing yet", "$m0,4#6", ""},
        {"escaped '#' ('}' then 0x03)", "$X}\x03#d8", "Packet(X#) "},
        {"escape at the end of the body", "$a}#de", "BadPacket() "},
        {"run length: '0* ' is four zeros", "$0* #7a", "Packet(0000) "},
        {"run length with nothing to repeat", "$* #4a", "BadPacket() "},
        {"0x03 inside a packet is data", "$a\x03#64", "Packet(a\x03) "},
        {"two packets back to back", "$g#67+$?#3f", "Packet(g) Ack() Packet(?) "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(decode(c.bytes)), c.want) << c.what;
}

TEST(GdbFraming, BytesMaySplitAnywhere)
{
    const std::string stream = "+$m40000000,4#51$X}\x03#d8\x03";
    const std::string whole = describe(decode(stream));
    sim::GdbPacketDecoder decoder;
    std::vector<GdbInput> out;
    for (char c : stream) {
        decoder.feed(std::string_view(&c, 1), out);
    }
    EXPECT_EQ(describe(out), whole);
    EXPECT_FALSE(decoder.in_packet());
}

// "q" and `pairs` times "*\xff": each pair 226 more of it (the count is not
// printable, but decoded all the same).
std::string run_length(int pairs)
{
    std::string body = "q";
    for (int i = 0; i < pairs; ++i)
        body += "*\xff";
    return body;
}

TEST(GdbFraming, NothingLongerThanThePacketSizeIsTaken)
{
    // "a*~" is 'a' and 97 more.
    const std::size_t max = sim::kGdbMaxPacketBody;
    const FramingCase cases[] = {
        {"a body of exactly the packet size", framed_raw(std::string(max, 'a')),
         "Packet(" + std::string(max, 'a') + ") "},
        {"one byte more as sent", framed_raw(std::string(max + 1, 'a')), "Oversized() "},
        {"64 KB of run-length encoding", framed_raw(run_length(0x8000)), "Oversized() "},
        {"exactly the packet size once run-length decoded",
         framed_raw(std::string(max - 97, 'a') + "*~"), "Packet(" + std::string(max, 'a') + ") "},
        {"one byte more once run-length decoded", framed_raw(std::string(max - 96, 'a') + "*~"),
         "Oversized() "},
        {"14 KB that decode to 1.6 MB", framed_raw(run_length(7'000)), "Oversized() "},
        {"too long and a wrong checksum", "$" + std::string(max + 1, 'a') + "#00", "BadPacket() "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(decode(c.bytes)), c.want) << c.what;
}

TEST(GdbFraming, EveryByteValueSurvivesFraming)
{
    // Binary replies (qXfer) may hold any byte; the four framing bytes must
    // travel escaped so that the body never holds a bare '$', '#' or '*'.
    std::string payload;
    for (int b = 0; b < 256; ++b)
        payload.push_back(static_cast<char>(b));
    const std::string framed = sim::gdb_frame(payload);
    const std::string body = framed.substr(1, framed.size() - 4);
    EXPECT_EQ(body.find_first_of("$#*"), std::string::npos);

    auto inputs = decode(framed);
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].kind, Kind::Packet);
    EXPECT_EQ(inputs[0].payload, payload);
}

TEST(GdbHex, RegistersTravelInTargetByteOrder)
{
    EXPECT_EQ(sim::gdb_hex_le32(0x12345678), "78563412");
    EXPECT_EQ(sim::gdb_unhex_le32("78563412"), 0x12345678u);
    EXPECT_EQ(sim::gdb_unhex_le32("785634"), std::nullopt);
    EXPECT_EQ(sim::gdb_unhex_le32("7856341g"), std::nullopt);
}

TEST(GdbHex, BytesRoundTripAndBadDigitsAreRefused)
{
    const std::vector<std::uint8_t> bytes = {0x00, 0x7F, 0x80, 0xFF, 0x3A};
    EXPECT_EQ(sim::gdb_hex(bytes), "007f80ff3a");
    EXPECT_EQ(sim::gdb_unhex("007F80fF3a"), bytes);
    EXPECT_EQ(sim::gdb_unhex("abc"), std::nullopt);
    EXPECT_EQ(sim::gdb_unhex("zz"), std::nullopt);
    EXPECT_EQ(sim::gdb_hex(std::string_view("OK\n")), "4f4b0a");
}

TEST(GdbHex, NumbersAreBigEndianAndFitThirtyTwoBits)
{
    EXPECT_EQ(sim::gdb_parse_number("40000010"), 0x40000010u);
    EXPECT_EQ(sim::gdb_parse_number("0000000040000010"), 0x40000010u);
    EXPECT_EQ(sim::gdb_parse_number("100000000"), std::nullopt);
    EXPECT_EQ(sim::gdb_parse_number(""), std::nullopt);
    EXPECT_EQ(sim::gdb_parse_number("-1"), std::nullopt);
    EXPECT_EQ(sim::gdb_format_number(0x40000010), "40000010");
    EXPECT_EQ(sim::gdb_format_number(0), "0");
}

} // namespace
