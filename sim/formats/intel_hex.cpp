#include "intel_hex.h"

#include "hex.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace sim {
namespace {

enum RecordType : std::uint8_t {
    kData = 0x00,
    kEndOfFile = 0x01,
    kExtendedSegmentAddress = 0x02,
    kStartSegmentAddress = 0x03,
    kExtendedLinearAddress = 0x04,
    kStartLinearAddress = 0x05,
};

struct Record {
    std::uint16_t offset = 0;
    std::uint8_t type = 0;
    std::vector<std::uint8_t> data;
};

// Data bytes at consecutive addresses, from one record.
struct Run {
    std::uint32_t start = 0;
    std::vector<std::uint8_t> bytes;
    std::size_t line = 0;
};

// "C1": a byte as the file spells it.
std::string two_digits(std::uint8_t value)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[value >> 4], kDigits[value & 0xF]};
}

std::uint32_t big_endian(std::span<const std::uint8_t> bytes)
{
    std::uint32_t value = 0;
    for (std::uint8_t b : bytes)
        value = value << 8 | b;
    return value;
}

class HexReader {
public:
    explicit HexReader(const std::string& name) : name_(name) {}

    FirmwareImage read(std::string_view text);

private:
    [[noreturn]] void fail(const std::string& why) const
    {
        throw ImageError("Intel HEX file " + name_ + ":" + std::to_string(line_) + ": " + why);
    }
    [[noreturn]] void fail_file(const std::string& why) const
    {
        throw ImageError("Intel HEX file " + name_ + ": " + why);
    }
    Record parse(std::string_view line) const;
    void check_length(const Record& record, std::size_t length, const char* what) const;
    void take(const Record& record);
    void add_data(const Record& record);
    void set_entry(std::uint32_t entry);
    std::vector<ImageSegment> segments() const;

    std::string name_;
    std::size_t line_ = 0;
    bool linear_ = true;      // which kind of base the last 02 or 04 record set
    std::uint32_t base_ = 0;
    std::uint32_t entry_ = 0;
    bool ended_ = false;
    std::vector<Run> runs_;
};

Record HexReader::parse(std::string_view line) const
{
    if (line.front() != ':')
        fail("not a record (a record starts with ':')");
    const std::string_view digits = line.substr(1);
    if (digits.size() % 2 != 0)
        fail("an odd number of hex digits");
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = hex_digit_value(digits[i]), low = hex_digit_value(digits[i + 1]);
        if (high < 0 || low < 0)
            fail("'" + std::string(digits.substr(i, 2)) + "' is not a hex byte");
        bytes.push_back(std::uint8_t(high << 4 | low));
    }
    if (bytes.size() < 5)
        fail("too short for a record (length, address, type and checksum take 5 bytes)");
    const std::size_t length = bytes[0];
    if (bytes.size() != length + 5)
        fail("the record says " + std::to_string(length) + " data bytes and has " +
             std::to_string(bytes.size() - 5));
    std::uint8_t sum = 0;
    for (std::uint8_t b : bytes)
        sum = std::uint8_t(sum + b);
    if (sum != 0)
        fail("checksum " + two_digits(bytes.back()) + " is wrong: the record needs " +
             two_digits(std::uint8_t(bytes.back() - sum)));
    Record record;
    record.offset = std::uint16_t(bytes[1] << 8 | bytes[2]);
    record.type = bytes[3];
    record.data.assign(bytes.begin() + 4, bytes.end() - 1);
    return record;
}

void HexReader::check_length(const Record& record, std::size_t length, const char* what) const
{
    if (record.data.size() != length)
        fail("a type " + two_digits(record.type) + " record (" + what + ") takes " +
             std::to_string(length) + " data bytes, not " + std::to_string(record.data.size()));
}

void HexReader::add_data(const Record& record)
{
    // 8086 segments wrap at 64 KiB, linear addresses at 4 GiB.
    auto address = [&](std::size_t i) {
        return linear_ ? std::uint32_t(base_ + record.offset + i)
                       : std::uint32_t(base_ + std::uint16_t(record.offset + i));
    };
    const std::size_t first = runs_.size();
    for (std::size_t i = 0; i < record.data.size(); ++i) {
        if (i == 0 || address(i) != address(i - 1) + 1)
            runs_.push_back({address(i), {}, line_});
        runs_.back().bytes.push_back(record.data[i]);
    }
    for (std::size_t r = first; r < runs_.size(); ++r)
        if (!fits_in_memory(runs_[r].start, runs_[r].bytes.size()))
            fail("data for " + hex(runs_[r].start) + " to " +
                 hex(runs_[r].start + runs_[r].bytes.size() - 1) + " lies outside flash and RAM");
}

void HexReader::set_entry(std::uint32_t entry)
{
    if (auto fault = entry_fault(entry))
        fail(*fault);
    entry_ = entry;
}

void HexReader::take(const Record& record)
{
    switch (record.type) {
    case kData:
        add_data(record);
        return;
    case kEndOfFile:
        check_length(record, 0, "end of file");
        ended_ = true;
        return;
    case kExtendedSegmentAddress:
        check_length(record, 2, "extended segment address");
        linear_ = false;
        base_ = big_endian(record.data) << 4;
        return;
    case kExtendedLinearAddress:
        check_length(record, 2, "extended linear address");
        linear_ = true;
        base_ = big_endian(record.data) << 16;
        return;
    case kStartSegmentAddress: {
        check_length(record, 4, "start segment address");
        const std::span<const std::uint8_t> cs_ip(record.data);
        const std::uint32_t cs = big_endian(cs_ip.first(2)), ip = big_endian(cs_ip.subspan(2));
        set_entry((cs << 4) + ip);
        return;
    }
    case kStartLinearAddress:
        check_length(record, 4, "start linear address");
        set_entry(big_endian(record.data));
        return;
    }
    fail("unknown record type " + two_digits(record.type));
}

std::vector<ImageSegment> HexReader::segments() const
{
    std::vector<ImageRange> ranges;
    for (const Run& run : runs_)
        ranges.push_back({run.start, run.start + std::uint64_t(run.bytes.size()), run.line});
    if (auto o = first_overlap(ranges)) {
        const auto [first, second] = std::minmax(o->first.owner, o->second.owner);
        fail_file("lines " + std::to_string(first) + " and " + std::to_string(second) +
                  " both hold data for " + hex(o->second.start));
    }
    std::vector<const Run*> order;
    for (const Run& run : runs_)
        order.push_back(&run);
    std::sort(order.begin(), order.end(), [](const Run* a, const Run* b) { return a->start < b->start; });
    std::vector<ImageSegment> segments;
    for (const Run* run : order) {
        if (segments.empty() || segments.back().load_address + segments.back().bytes.size() != run->start)
            segments.push_back({run->start, run->start, 0, {}});
        ImageSegment& s = segments.back();
        s.bytes.insert(s.bytes.end(), run->bytes.begin(), run->bytes.end());
        s.memory_size = std::uint32_t(s.bytes.size());
    }
    return segments;
}

FirmwareImage HexReader::read(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t eol = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, eol);
        text.remove_prefix(std::min(eol + 1, text.size()));
        ++line_;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        if (line.empty())
            continue;
        if (ended_)
            fail("a record after the end-of-file record");
        take(parse(line));
    }
    if (!ended_)
        fail_file("no end-of-file record (:00000001FF): the file is cut short");
    if (runs_.empty())
        fail_file("holds no data");
    return FirmwareImage{name_, entry_, segments(), {}};
}

} // namespace

FirmwareImage load_intel_hex(std::span<const std::uint8_t> text, const std::string& name)
{
    return HexReader(name).read(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
}

} // namespace sim
