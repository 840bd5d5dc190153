// The framing of the GDB remote serial protocol: "$payload#cs" with a
// modulo-256 checksum in two hex digits, '}' escaping (the next byte XOR
// 0x20), "X*n" run-length encoding, the acknowledgements '+' and '-', and the
// bare 0x03 byte with which the debugger interrupts a running target.
// Nothing here does I/O, so any byte sequence can be fed in.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// The PacketSize the server advertises: the longest packet body it takes
// or sends, escaped as it travels and decoded alike. A debugger that read it
// stays within it; a longer request is answered with an error.
constexpr std::size_t kGdbMaxPacketBody = 0x4000;

struct GdbInput {
    enum class Kind {
        Packet,      // a packet with a good checksum; payload is decoded
        BadPacket,   // wrong checksum or bad escape: answer '-'
        Ack,         // '+'
        Nack,        // '-': the debugger wants the last packet again
        Interrupt,   // 0x03 outside a packet
        Oversized,   // a good checksum, but longer than kGdbMaxPacketBody as sent
                     // or decoded: received whole, answered with an error
    };
    Kind kind;
    std::string payload;
};

class GdbPacketDecoder {
public:
    // Bytes may arrive split anywhere; every complete item is appended to out.
    // Bytes outside a packet other than '+', '-', 0x03 are line noise and dropped.
    void feed(std::string_view bytes, std::vector<GdbInput>& out);
    // A packet has started and is not complete yet.
    bool in_packet() const { return state_ != State::Idle; }

private:
    enum class State { Idle, Body, FirstDigit, SecondDigit };
    void start_body();
    void finish(std::vector<GdbInput>& out);

    State state_ = State::Idle;
    std::string body_;          // the first kGdbMaxPacketBody bytes of it
    std::uint8_t sum_ = 0;      // of the whole body, kept or not
    bool overflow_ = false;
    char first_digit_ = 0;
    char second_digit_ = 0;
};

std::uint8_t gdb_checksum(std::string_view raw_body);
// Undoes '}' escapes and run-length encoding; nullopt for a malformed body.
std::optional<std::string> gdb_unescape(std::string_view raw_body);
// Escapes '$', '#', '}' and '*' and adds the checksum.
std::string gdb_frame(std::string_view payload);

std::string gdb_hex(std::span<const std::uint8_t> bytes);
std::string gdb_hex(std::string_view text);
std::optional<std::vector<std::uint8_t>> gdb_unhex(std::string_view hex);
// A register in target byte order (little-endian), 8 hex digits.
std::string gdb_hex_le32(std::uint32_t value);
std::optional<std::uint32_t> gdb_unhex_le32(std::string_view hex);
// A number as GDB writes addresses and lengths: big-endian hex, no prefix.
std::optional<std::uint32_t> gdb_parse_number(std::string_view hex);
std::string gdb_format_number(std::uint32_t value);

} // namespace sim
