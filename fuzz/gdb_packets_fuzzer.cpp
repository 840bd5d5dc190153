// Bytes from a debugger decode to the same items however they are split on
// arrival; every packet decoded, framed again by gdb_frame, decodes to the
// same payload; the hex and number helpers give back what they accept. A
// crash, a sanitizer report or a broken promise (abort) is a finding.
#include "gdb_packets.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

void expect(bool promise)
{
    if (!promise)
        std::abort();
}

void check_round_trips(const std::string& payload)
{
    // A frame longer than the largest packet body is refused by design.
    const std::string framed = sim::gdb_frame(payload);
    if (framed.size() - 4 <= sim::kGdbMaxPacketBody) {
        sim::GdbPacketDecoder decoder;
        std::vector<sim::GdbInput> again;
        decoder.feed(framed, again);
        expect(again.size() == 1 && again[0].kind == sim::GdbInput::Kind::Packet &&
               again[0].payload == payload);
    }
    if (auto number = sim::gdb_parse_number(payload))
        expect(sim::gdb_parse_number(sim::gdb_format_number(*number)) == number);
    if (auto bytes = sim::gdb_unhex(payload))
        expect(sim::gdb_unhex(sim::gdb_hex(*bytes)) == bytes);
    if (auto word = sim::gdb_unhex_le32(payload))
        expect(sim::gdb_unhex_le32(sim::gdb_hex_le32(*word)) == word);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte says how the rest arrives: in pieces of 1 to 256 bytes.
    const std::size_t piece = std::size_t(data[0]) + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    sim::GdbPacketDecoder at_once, in_pieces;
    std::vector<sim::GdbInput> whole, split;
    at_once.feed(bytes, whole);
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        in_pieces.feed(bytes.substr(at, piece), split);
    expect(whole.size() == split.size() && at_once.in_packet() == in_pieces.in_packet());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        expect(whole[i].kind == split[i].kind && whole[i].payload == split[i].payload);
        if (whole[i].kind == sim::GdbInput::Kind::Packet)
            check_round_trips(whole[i].payload);
    }
    return 0;
}
