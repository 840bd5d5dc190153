#include "gdb_server.h"

#include "gdb_target_description.h"

#include <algorithm>
#include <csignal>
#include <utility>

namespace sim {

namespace {

// Error replies: the number tells the user which kind of failure it was.
constexpr std::string_view kBadArguments = "E01";
constexpr std::string_view kTargetRefused = "E02";
constexpr std::string_view kMemoryFault = "E03";
constexpr std::string_view kUnknownAnnex = "E00";
constexpr std::string_view kTooLong = "E04";   // the request or its reply exceeds PacketSize

std::string supported()
{
    return "PacketSize=" + gdb_format_number(kGdbMaxPacketBody) +
           ";qXfer:features:read+;QStartNoAckMode+;vContSupported+";
}

// Hex doubles every byte; the '$', '#' and checksum take four more.
constexpr std::size_t kMaxReadBytes = (kGdbMaxPacketBody - 4) / 2;

bool starts_with(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

// Splits "a<sep>b" at the first sep; nullopt when sep is missing.
std::optional<std::pair<std::string_view, std::string_view>> split(std::string_view s, char sep)
{
    auto at = s.find(sep);
    if (at == std::string_view::npos)
        return std::nullopt;
    return std::pair{s.substr(0, at), s.substr(at + 1)};
}

// "addr,length" as in m, M, X and qXfer.
struct Range {
    std::uint32_t address;
    std::uint32_t length;
};

std::optional<Range> parse_range(std::string_view s)
{
    auto parts = split(s, ',');
    if (!parts)
        return std::nullopt;
    auto address = gdb_parse_number(parts->first);
    auto length = gdb_parse_number(parts->second);
    if (!address || !length)
        return std::nullopt;
    return Range{*address, *length};
}

std::span<const std::uint8_t> as_bytes(std::string_view s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string_view watch_name(GdbWatchKind kind)
{
    switch (kind) {
    case GdbWatchKind::Write:
        return "watch";
    case GdbWatchKind::Read:
        return "rwatch";
    case GdbWatchKind::Access:
        return "awatch";
    }
    return "watch";
}

} // namespace

std::string gdb_stop_reply(const GdbStop& stop)
{
    int signal = SIGTRAP;
    std::string reason;
    switch (stop.reason) {
    case GdbStop::Reason::Breakpoint:
    case GdbStop::Reason::StepDone:
        break;
    case GdbStop::Reason::Watchpoint:
        reason = std::string(watch_name(stop.watch_kind)) + ":" +
                 gdb_format_number(stop.watch_address) + ";";
        break;
    case GdbStop::Reason::Interrupted:
        signal = SIGINT;
        break;
    case GdbStop::Reason::Signal:
        signal = stop.signal;
        break;
    }
    const std::uint8_t number = static_cast<std::uint8_t>(signal);
    return "T" + gdb_hex(std::span(&number, 1)) + reason + "thread:1;";
}

GdbServer::GdbServer(GdbTarget& target) : target_(target) {}

void GdbServer::receive(std::string_view bytes)
{
    std::vector<GdbInput> inputs;
    decoder_.feed(bytes, inputs);
    for (const auto& input : inputs) {
        if (state_ != GdbSessionState::Attached)
            return;
        handle(input);
    }
}

std::string GdbServer::take_output()
{
    return std::exchange(output_, {});
}

void GdbServer::handle(const GdbInput& input)
{
    switch (input.kind) {
    case GdbInput::Kind::Packet: {
        if (ack_mode_)
            output_ += '+';
        auto reply = execute(input.payload);
        if (reply)
            send(*reply);
        break;
    }
    case GdbInput::Kind::BadPacket:
        if (ack_mode_)
            output_ += '-';
        break;
    case GdbInput::Kind::Oversized:
        // It arrived intact, so sending it again would not help.
        if (ack_mode_)
            output_ += '+';
        send(kTooLong);
        break;
    case GdbInput::Kind::Nack:
        if (ack_mode_)
            output_ += last_packet_;
        break;
    case GdbInput::Kind::Ack:
        break;
    case GdbInput::Kind::Interrupt:
        // Only a running target can be interrupted; a halted one has
        // already reported why it stopped.
        if (running_)
            stopped(GdbStop{GdbStop::Reason::Interrupted});
        break;
    }
}

std::optional<std::string> GdbServer::execute(std::string_view packet)
{
    if (packet.empty())
        return "";
    const std::string_view args = packet.substr(1);
    switch (packet[0]) {
    case '?':
        return gdb_stop_reply(last_stop_);
    case 'g':
        return read_registers();
    case 'G':
        return write_registers(args);
    case 'p':
        return read_register(args);
    case 'P':
        return write_register(args);
    case 'm':
        return read_memory(args);
    case 'M':
        return write_memory(args, false);
    case 'X':
        return write_memory(args, true);
    case 'c':
        return resume(GdbResumeMode::Continue, args);
    case 's':
        return resume(GdbResumeMode::Step, args);
    case 'C':
    case 'S': {
        // The signal to deliver has no meaning on bare metal; an address may follow it.
        auto address = split(args, ';');
        auto mode = packet[0] == 'C' ? GdbResumeMode::Continue : GdbResumeMode::Step;
        return resume(mode, address ? address->second : std::string_view{});
    }
    case 'Z':
        return change_point(args, true);
    case 'z':
        return change_point(args, false);
    case 'H':
    case 'T':
        return "OK";   // the one thread is every thread
    case 'D':
        return detach();
    case 'k':
        return kill();
    case 'q':
    case 'Q':
        return query(packet);
    case 'v':
        if (starts_with(packet, "vCont?"))
            return "vCont;c;C;s;S";
        if (starts_with(packet, "vCont;"))
            return resume_vcont(packet.substr(6));
        if (starts_with(packet, "vKill")) {
            kill();
            return "OK";
        }
        return "";
    default:
        return "";
    }
}

std::optional<std::string> GdbServer::query(std::string_view packet)
{
    if (starts_with(packet, "qSupported"))
        return supported();
    if (packet == "QStartNoAckMode") {
        // The '+' for this very packet has gone out already; from the OK on, neither side acks.
        send("OK");
        ack_mode_ = false;
        return std::nullopt;
    }
    if (starts_with(packet, "qXfer:features:read:"))
        return read_features(packet.substr(20));
    if (starts_with(packet, "qRcmd,"))
        return monitor(packet.substr(6));
    if (packet == "qAttached" || starts_with(packet, "qAttached:"))
        return "1";   // the board was running before: detach, not kill, on quit
    if (packet == "qC")
        return "QC1";
    if (packet == "qfThreadInfo")
        return "m1";
    if (packet == "qsThreadInfo")
        return "l";
    return "";
}

std::string GdbServer::read_registers()
{
    std::string out;
    for (std::uint32_t value : target_.read_registers())
        out += gdb_hex_le32(value);
    return out;
}

std::string GdbServer::write_registers(std::string_view hex)
{
    if (hex.size() != kGdbRegisterCount * 8)
        return std::string(kBadArguments);
    GdbRegisters values;
    for (unsigned n = 0; n < kGdbRegisterCount; ++n) {
        auto value = gdb_unhex_le32(hex.substr(n * 8, 8));
        if (!value)
            return std::string(kBadArguments);
        values[n] = *value;
    }
    for (unsigned n = 0; n < kGdbRegisterCount; ++n)
        if (!target_.write_register(n, values[n]))
            return std::string(kTargetRefused);
    return "OK";
}

std::string GdbServer::read_register(std::string_view args)
{
    auto number = gdb_parse_number(args);
    if (!number || *number >= kGdbRegisterCount)
        return std::string(kBadArguments);
    return gdb_hex_le32(target_.read_registers()[*number]);
}

std::string GdbServer::write_register(std::string_view args)
{
    auto parts = split(args, '=');
    if (!parts)
        return std::string(kBadArguments);
    auto number = gdb_parse_number(parts->first);
    auto value = gdb_unhex_le32(parts->second);
    if (!number || !value || *number >= kGdbRegisterCount)
        return std::string(kBadArguments);
    return target_.write_register(*number, *value) ? "OK" : std::string(kTargetRefused);
}

std::string GdbServer::read_memory(std::string_view args)
{
    auto range = parse_range(args);
    if (!range)
        return std::string(kBadArguments);
    const std::size_t length = std::min<std::size_t>(range->length, kMaxReadBytes);
    if (auto bytes = target_.read_memory(range->address, length))
        return gdb_hex(*bytes);
    // A range that runs off the map: GDB takes the readable start as a
    // short read and asks again from where it ended.
    std::vector<std::uint8_t> readable;
    while (readable.size() < length) {
        auto byte = target_.read_memory(range->address + readable.size(), 1);
        if (!byte)
            break;
        readable.push_back(byte->front());
    }
    if (readable.empty())
        return std::string(kMemoryFault);
    return gdb_hex(readable);
}

std::string GdbServer::write_memory(std::string_view args, bool binary)
{
    auto header_and_data = split(args, ':');
    if (!header_and_data)
        return std::string(kBadArguments);
    auto range = parse_range(header_and_data->first);
    if (!range)
        return std::string(kBadArguments);
    std::vector<std::uint8_t> bytes;
    if (binary) {
        auto data = as_bytes(header_and_data->second);
        bytes.assign(data.begin(), data.end());
    } else if (auto decoded = gdb_unhex(header_and_data->second)) {
        bytes = std::move(*decoded);
    } else {
        return std::string(kBadArguments);
    }
    if (bytes.size() != range->length)
        return std::string(kBadArguments);
    if (bytes.empty())
        return "OK";   // GDB probes for 'X' with an empty write
    return target_.write_memory(range->address, bytes) ? "OK" : std::string(kMemoryFault);
}

std::string GdbServer::change_point(std::string_view args, bool insert)
{
    // "type,addr,kind" and perhaps ";cond..." that we never asked for.
    auto type_and_rest = split(args.substr(0, args.find(';')), ',');
    if (!type_and_rest || type_and_rest->first.size() != 1)
        return std::string(kBadArguments);
    auto range = parse_range(type_and_rest->second);
    if (!range)
        return std::string(kBadArguments);
    const auto [address, length] = *range;

    bool done = false;
    switch (type_and_rest->first[0]) {
    case '0':
    case '1':
        // A "hardware" breakpoint is the same simulator-held breakpoint.
        done = insert ? target_.add_breakpoint(address) : target_.remove_breakpoint(address);
        break;
    case '2':
    case '3':
    case '4': {
        const auto kind = type_and_rest->first[0] == '2'   ? GdbWatchKind::Write
                          : type_and_rest->first[0] == '3' ? GdbWatchKind::Read
                                                           : GdbWatchKind::Access;
        done = insert ? target_.add_watchpoint(kind, address, length)
                      : target_.remove_watchpoint(kind, address, length);
        break;
    }
    default:
        return "";   // a point type we do not offer
    }
    return done ? "OK" : std::string(kTargetRefused);
}

std::string GdbServer::monitor(std::string_view hex_command)
{
    auto command = gdb_unhex(hex_command);
    if (!command)
        return std::string(kBadArguments);
    const std::string output = target_.monitor(std::string(command->begin(), command->end()));
    return output.empty() ? "OK" : gdb_hex(output);
}

std::string GdbServer::read_features(std::string_view args)
{
    auto annex_and_range = split(args, ':');
    if (!annex_and_range)
        return std::string(kBadArguments);
    if (annex_and_range->first != "target.xml")
        return std::string(kUnknownAnnex);
    auto range = parse_range(annex_and_range->second);
    if (!range)
        return std::string(kBadArguments);
    const std::string_view xml = gdb_arm_target_xml();
    if (range->address >= xml.size())
        return "l";
    // Escaping can double a byte, so half the packet is the safe chunk.
    const std::size_t length =
        std::min<std::size_t>({range->length, kMaxReadBytes, xml.size() - range->address});
    const bool last = range->address + length >= xml.size();
    return (last ? "l" : "m") + std::string(xml.substr(range->address, length));
}

std::optional<std::string> GdbServer::resume(GdbResumeMode mode, std::string_view address)
{
    if (!address.empty()) {
        auto pc = gdb_parse_number(address);
        if (!pc)
            return std::string(kBadArguments);
        target_.write_register(kGdbPcRegister, *pc);
    }
    target_.resume(mode);
    running_ = true;
    return std::nullopt;
}

std::optional<std::string> GdbServer::resume_vcont(std::string_view actions)
{
    // With one thread, the first action is the one that applies to it:
    // "s:1;c" steps thread 1 and lets the (no) others run.
    const std::string_view action = actions.substr(0, actions.find_first_of(";:"));
    if (action == "c" || (action.size() == 3 && action[0] == 'C'))
        return resume(GdbResumeMode::Continue, {});
    if (action == "s" || (action.size() == 3 && action[0] == 'S'))
        return resume(GdbResumeMode::Step, {});
    return std::string(kBadArguments);
}

std::optional<std::string> GdbServer::kill()
{
    release_target();
    target_.kill();
    state_ = GdbSessionState::Killed;
    return std::nullopt;
}

std::string GdbServer::detach()
{
    release_target();
    state_ = GdbSessionState::Detached;
    return "OK";
}

void GdbServer::release_target()
{
    target_.remove_all_points();
    running_ = false;
}

void GdbServer::target_exited(std::uint8_t status)
{
    if (state_ != GdbSessionState::Attached)
        return;
    release_target();
    send("W" + gdb_hex(std::span(&status, 1)));
    state_ = GdbSessionState::Exited;
}

void GdbServer::run_target_slice()
{
    if (!running_)
        return;
    if (auto stop = target_.run_slice())
        stopped(*stop);
}

void GdbServer::stopped(const GdbStop& stop)
{
    running_ = false;
    last_stop_ = stop;
    send(gdb_stop_reply(stop));
}

void GdbServer::send(std::string_view payload)
{
    last_packet_ = gdb_frame(payload);
    // A reply the debugger has no room for (a monitor command's long
    // answer) is refused like a request it has no room for.
    if (last_packet_.size() - std::string_view("$#00").size() > kGdbMaxPacketBody)
        last_packet_ = gdb_frame(kTooLong);
    output_ += last_packet_;
}

} // namespace sim
