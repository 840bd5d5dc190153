#include "gdb_packets.h"

#include <algorithm>

namespace sim {

namespace {

constexpr char kEscape = '}';
constexpr char kRunLength = '*';
constexpr char kInterruptByte = 0x03;
constexpr char kHexDigits[] = "0123456789abcdef";

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

enum class Unescaped { Ok, Malformed, TooLong };

// Decodes into `out`, giving up as soon as it would hold more than `limit`
// bytes: run-length encoding makes a short body a long payload.
Unescaped unescape(std::string_view raw_body, std::size_t limit, std::string& out)
{
    out.clear();
    out.reserve(std::min(raw_body.size(), limit));
    for (std::size_t i = 0; i < raw_body.size(); ++i) {
        char c = raw_body[i];
        if (c == kEscape) {
            if (++i == raw_body.size())
                return Unescaped::Malformed;
            out.push_back(static_cast<char>(raw_body[i] ^ 0x20));
        } else if (c == kRunLength) {
            // "X*n": X once more for each of (n - 29) repeats.
            if (out.empty() || ++i == raw_body.size())
                return Unescaped::Malformed;
            int repeats = static_cast<unsigned char>(raw_body[i]) - 29;
            if (repeats < 0)
                return Unescaped::Malformed;
            if (out.size() + static_cast<std::size_t>(repeats) > limit)
                return Unescaped::TooLong;
            out.append(static_cast<std::size_t>(repeats), out.back());
        } else {
            out.push_back(c);
        }
        if (out.size() > limit)
            return Unescaped::TooLong;
    }
    return Unescaped::Ok;
}

} // namespace

void GdbPacketDecoder::feed(std::string_view bytes, std::vector<GdbInput>& out)
{
    for (char c : bytes) {
        switch (state_) {
        case State::Idle:
            if (c == '$') {
                start_body();
                state_ = State::Body;
            } else if (c == '+') {
                out.push_back({GdbInput::Kind::Ack, {}});
            } else if (c == '-') {
                out.push_back({GdbInput::Kind::Nack, {}});
            } else if (c == kInterruptByte) {
                out.push_back({GdbInput::Kind::Interrupt, {}});
            }
            break;
        case State::Body:
            if (c == '#') {
                state_ = State::FirstDigit;
            } else if (c == '$') {
                // The debugger gave up on the packet and started it again.
                start_body();
            } else {
                sum_ = static_cast<std::uint8_t>(sum_ + static_cast<std::uint8_t>(c));
                if (body_.size() < kGdbMaxPacketBody)
                    body_.push_back(c);
                else
                    overflow_ = true;
            }
            break;
        case State::FirstDigit:
            first_digit_ = c;
            state_ = State::SecondDigit;
            break;
        case State::SecondDigit:
            second_digit_ = c;
            finish(out);
            break;
        }
    }
}

void GdbPacketDecoder::start_body()
{
    body_.clear();
    sum_ = 0;
    overflow_ = false;
}

void GdbPacketDecoder::finish(std::vector<GdbInput>& out)
{
    state_ = State::Idle;
    int high = hex_value(first_digit_);
    int low = hex_value(second_digit_);
    const bool checksum_ok = high >= 0 && low >= 0 && sum_ == high * 16 + low;
    GdbInput input{GdbInput::Kind::BadPacket, {}};
    if (checksum_ok && overflow_) {
        input.kind = GdbInput::Kind::Oversized;
    } else if (checksum_ok) {
        switch (unescape(body_, kGdbMaxPacketBody, input.payload)) {
        case Unescaped::Ok:
            input.kind = GdbInput::Kind::Packet;
            break;
        case Unescaped::TooLong:
            input.kind = GdbInput::Kind::Oversized;
            input.payload.clear();
            break;
        case Unescaped::Malformed:
            input.payload.clear();
            break;
        }
    }
    out.push_back(std::move(input));
    start_body();
}

std::uint8_t gdb_checksum(std::string_view raw_body)
{
    std::uint8_t sum = 0;
    for (char c : raw_body)
        sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
    return sum;
}

std::optional<std::string> gdb_unescape(std::string_view raw_body)
{
    std::string out;
    if (unescape(raw_body, std::string::npos, out) != Unescaped::Ok)
        return std::nullopt;
    return out;
}

std::string gdb_frame(std::string_view payload)
{
    std::string body;
    body.reserve(payload.size() + 8);
    for (char c : payload) {
        if (c == '$' || c == '#' || c == kEscape || c == kRunLength) {
            body.push_back(kEscape);
            body.push_back(static_cast<char>(c ^ 0x20));
        } else {
            body.push_back(c);
        }
    }
    std::uint8_t sum = gdb_checksum(body);
    return "$" + body + "#" + kHexDigits[sum >> 4] + kHexDigits[sum & 0xF];
}

std::string gdb_hex(std::span<const std::uint8_t> bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out.push_back(kHexDigits[b >> 4]);
        out.push_back(kHexDigits[b & 0xF]);
    }
    return out;
}

std::string gdb_hex(std::string_view text)
{
    return gdb_hex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::optional<std::vector<std::uint8_t>> gdb_unhex(std::string_view hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int high = hex_value(hex[i]);
        int low = hex_value(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return out;
}

std::string gdb_hex_le32(std::uint32_t value)
{
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    return gdb_hex(std::span(bytes));
}

std::optional<std::uint32_t> gdb_unhex_le32(std::string_view hex)
{
    if (hex.size() != 8)
        return std::nullopt;
    auto bytes = gdb_unhex(hex);
    if (!bytes)
        return std::nullopt;
    return std::uint32_t((*bytes)[0]) | std::uint32_t((*bytes)[1]) << 8 |
           std::uint32_t((*bytes)[2]) << 16 | std::uint32_t((*bytes)[3]) << 24;
}

std::optional<std::uint32_t> gdb_parse_number(std::string_view hex)
{
    if (hex.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : hex) {
        int digit = hex_value(c);
        if (digit < 0)
            return std::nullopt;
        value = value << 4 | static_cast<std::uint64_t>(digit);
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::string gdb_format_number(std::uint32_t value)
{
    std::string digits;
    do {
        digits.insert(digits.begin(), kHexDigits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return digits;
}

} // namespace sim
