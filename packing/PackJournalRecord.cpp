#include "packing/PackJournalRecord.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

namespace kolvane {

namespace {

constexpr std::string_view kMagic = "kolvane-journal";
constexpr char kHex[] = "0123456789abcdef";


std::optional<std::string> unhex(std::string_view hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        if (error != std::errc() || end != hex.data() + i + 2)
            return std::nullopt;
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}


bool number(std::string_view text, std::uint64_t& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The number before the next stop in text, which then starts after that stop.
bool field(std::string_view& text, char stop, std::uint64_t& value)
{
    const std::size_t at = text.find(stop);
    if (at == std::string_view::npos || !number(text.substr(0, at), value))
        return false;
    text.remove_prefix(at + 1);
    return true;
}

// "nn:" and kEdge bytes in hex, of which the first nn count, then a space.
bool edgeField(std::string_view& text, std::string& bytes)
{
    std::uint64_t size = 0;
    constexpr std::size_t hexSize = 2 * PackJournalRecord::kEdge;
    if (text.size() < 3 + hexSize + 1 || text[2] != ':' || !number(text.substr(0, 2), size)
        || size > PackJournalRecord::kEdge || text[3 + hexSize] != ' ')
        return false;
    const std::optional<std::string> all = unhex(text.substr(3, hexSize));
    if (!all)
        return false;
    bytes = all->substr(0, size);
    text.remove_prefix(3 + hexSize + 1);
    return true;
}

constexpr std::size_t kCheckDigits = 16;

// A 64-bit mix of bytes, eight at a time: a record torn by a power cut fails
// it. It guards against tearing, not against anyone: no key, no secret.
std::string checkOf(std::string_view bytes)
{
    std::uint64_t hash = 0x9e3779b97f4a7c15u ^ bytes.size();
    const auto mix = [&hash](std::uint64_t word) {
        hash = (hash ^ word) * 0xff51afd7ed558ccdu;
        hash ^= hash >> 32;
    };
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + at, 8);
        mix(word);
    }
    std::uint64_t rest = 0;
    std::memcpy(&rest, bytes.data() + at, bytes.size() - at);
    mix(rest);
    std::string hex(kCheckDigits, '0');
    for (std::size_t i = 0; i < kCheckDigits; ++i)
        hex[kCheckDigits - 1 - i] = kHex[(hash >> (4 * i)) & 0xF];
    return hex;
}

} // namespace

PackJournalRecord::Append PackJournalRecord::appendOf(std::uint64_t start, std::string_view data)
{
    const std::size_t edge = std::min(data.size(), kEdge);
    return {start, start + data.size(), std::string(data.substr(0, edge)), std::string(data.substr(data.size() - edge))};
}

namespace {

// The part of a record after the output's name: the append's start, end, first
// and last bytes, the check of them, "end".
constexpr std::size_t kAppendPart = 2 * 21 + 2 * (3 + 2 * PackJournalRecord::kEdge + 1) + kCheckDigits + 5;

// Writes append's part at to, kAppendPart bytes.
void putAppend(char* to, const PackJournalRecord::Append& append)
{
    char* const start = to;
    const auto wide = [&to](std::uint64_t value) {
        char digits[20];
        const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
        const std::size_t size = static_cast<std::size_t>(end - digits);
        std::memset(to, '0', 20 - size);
        std::memcpy(to + 20 - size, digits, size);
        to[20] = ' ';
        to += 21;
    };
    const auto edge = [&to](const std::string& bytes) {
        to[0] = static_cast<char>('0' + bytes.size() / 10);
        to[1] = static_cast<char>('0' + bytes.size() % 10);
        to[2] = ':';
        std::memset(to + 3, '0', 2 * PackJournalRecord::kEdge);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            to[3 + 2 * i] = kHex[byte >> 4];
            to[4 + 2 * i] = kHex[byte & 0xF];
        }
        to[3 + 2 * PackJournalRecord::kEdge] = ' ';
        to += 3 + 2 * PackJournalRecord::kEdge + 1;
    };
    wide(append.start);
    wide(append.end);
    edge(append.head);
    edge(append.tail);
    const std::string check = checkOf(std::string_view(start, static_cast<std::size_t>(to - start)));
    std::memcpy(to, check.data(), kCheckDigits);
    std::memcpy(to + kCheckDigits, " end\n", 5);
}

} // namespace

// One line: magic, the version, existed or new, volume, file (its low and
// high halves: a 128-bit number on ReFS), size, the
// output's name as its length, ':' and its bytes, then the append's part: its
// start, end, first and last bytes, a check of that part, "end". Numbers are
// written 20 digits wide, edges 32 bytes wide, so that the append's part keeps
// its length and is written over in place.
std::string PackJournalRecord::encode(const Record& record)
{
    const auto wide = [](std::uint64_t value) {
        std::string digits = std::to_string(value);
        return std::string(20 - digits.size(), '0') + digits + " ";
    };
    std::string text(kMagic);
    text.append(" 3 ").append(record.existed ? "existed " : "new ");
    text.append(wide(record.identity.volume)).append(wide(record.identity.file));
    text.append(wide(record.identity.fileHigh)).append(wide(record.size));
    text.append(std::to_string(record.outputName.size())).append(":").append(record.outputName).append(" ");
    text.append(kAppendPart, ' ');
    putAppend(text.data() + text.size() - kAppendPart,
              record.lastAppend.value_or(Append{record.size, record.size, {}, {}}));
    return text;
}

void PackJournalRecord::rewriteAppend(std::string& encoded, const Append& append)
{
    putAppend(encoded.data() + encoded.size() - kAppendPart, append);
}

std::optional<PackJournalRecord::Record> PackJournalRecord::decode(std::string_view bytes)
{
    if (bytes.size() > kSizeLimit || !bytes.starts_with(kMagic) || !bytes.ends_with(" end\n"))
        return std::nullopt;
    bytes.remove_prefix(kMagic.size());
    Record record;
    // Version 2 kept the low half of the file number alone.
    const bool highHalf = bytes.starts_with(" 3 ");
    if (!highHalf && !bytes.starts_with(" 2 "))
        return std::nullopt;
    bytes.remove_prefix(3);
    const std::string_view existed = "existed ", created = "new ";
    if (bytes.starts_with(existed)) {
        record.existed = true;
        bytes.remove_prefix(existed.size());
    } else if (bytes.starts_with(created)) {
        bytes.remove_prefix(created.size());
    } else {
        return std::nullopt;
    }
    std::uint64_t nameSize = 0;
    if (!field(bytes, ' ', record.identity.volume) || !field(bytes, ' ', record.identity.file)
        || (highHalf && !field(bytes, ' ', record.identity.fileHigh)) || !field(bytes, ' ', record.size) || !field(bytes, ':', nameSize) || nameSize == 0
        || nameSize >= bytes.size())
        return std::nullopt;
    record.outputName = std::string(bytes.substr(0, nameSize));
    bytes.remove_prefix(nameSize);
    if (!bytes.starts_with(" ") || record.outputName.find_first_of("/\\") != std::string::npos)
        return std::nullopt;
    bytes.remove_prefix(1);
    // The append's part is all that is ever written over: torn, it tells nothing.
    const std::string_view appendPart = bytes;
    Append last;
    if (field(bytes, ' ', last.start) && field(bytes, ' ', last.end) && last.start <= last.end
        && edgeField(bytes, last.head) && edgeField(bytes, last.tail) && bytes.size() == kCheckDigits + 5
        && bytes.substr(0, kCheckDigits) == checkOf(appendPart.substr(0, appendPart.size() - bytes.size())))
        record.lastAppend = last;
    return record;
}

bool PackJournalRecord::mayBeOurs(std::string_view bytes)
{
    return bytes.size() <= kSizeLimit && bytes.starts_with(kMagic.substr(0, std::min(bytes.size(), kMagic.size())));
}

} // namespace kolvane
