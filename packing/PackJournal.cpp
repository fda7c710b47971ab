#include "packing/PackJournal.h"

#include "packing/NameDigest.h"

#include "platform/files/NameCase.h"
#include "platform/files/OutputFile.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

namespace kolvane {

namespace {

constexpr std::string_view kMagic = "kolvane-journal";
constexpr char kHex[] = "0123456789abcdef";

bool keptAsIs(unsigned char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
        || byte == '-' || byte == '_' || byte >= 0x80;
}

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

std::vector<std::string_view> fields(std::string_view line)
{
    std::vector<std::string_view> parts;
    while (!line.empty()) {
        const std::size_t space = line.find(' ');
        parts.push_back(line.substr(0, space));
        if (space == std::string_view::npos)
            break;
        line.remove_prefix(space + 1);
    }
    return parts;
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
    constexpr std::size_t hexSize = 2 * PackJournal::kEdge;
    if (text.size() < 3 + hexSize + 1 || text[2] != ':' || !number(text.substr(0, 2), size)
        || size > PackJournal::kEdge || text[3 + hexSize] != ' ')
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

// "kolvane-journal 1 <name in hex> existed|new <volume> <file> <size> end".
std::optional<PackJournal::Record> decodeFirstVersion(std::string_view bytes)
{
    bytes.remove_suffix(1);
    const std::vector<std::string_view> parts = fields(bytes);
    if (parts.size() != 8 || (parts[3] != "existed" && parts[3] != "new"))
        return std::nullopt;
    PackJournal::Record record;
    const std::optional<std::string> name = unhex(parts[2]);
    if (!name || name->empty() || name->find_first_of("/\\") != std::string::npos
        || !number(parts[4], record.identity.volume) || !number(parts[5], record.identity.file)
        || !number(parts[6], record.size))
        return std::nullopt;
    record.outputName = *name;
    record.existed = parts[3] == "existed";
    return record;
}

// size bytes of the file at path from offset; empty when they cannot be read.
std::string bytesAt(const std::string& path, std::uint64_t offset, std::size_t size)
{
    std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())), std::ios::binary);
    std::string bytes(size, '\0');
    if (!in.seekg(static_cast<std::streamoff>(offset)) || !in.read(bytes.data(), static_cast<std::streamsize>(size)))
        return {};
    return bytes;
}

// A write the system cut short ends where a page of the file ends: it copies
// the bytes a page at a time, and a process killed in a write stops between
// pages.
constexpr std::uint64_t kPage = 4096;

// Whether a file of size, at path, ends within the append recorded, with that
// append's own bytes there: nothing of it, all of it (its first and last bytes
// where they belong), or a part ending at a page's end (its first bytes where
// they belong). A file that ends anywhere else holds another program's bytes.
bool endsInAppend(const std::string& path, std::uint64_t size, const PackJournal::Append& append)
{
    if (size < append.start || size > append.end)
        return false;
    if (size == append.start)
        return true;
    if (size != append.end && size % kPage != 0)
        return false;
    const std::size_t written = static_cast<std::size_t>(std::min<std::uint64_t>(size - append.start, append.head.size()));
    if (bytesAt(path, append.start, written) != append.head.substr(0, written))
        return false;
    return size != append.end || bytesAt(path, append.end - append.tail.size(), append.tail.size()) == append.tail;
}

// What the record of an interrupted pack tells to do with its output at path,
// done: only bytes that are provably the pack's own are taken away.
PackJournal::Recovery putBackOutput(const std::string& path, const PackJournal::Record& record)
{
    using Outcome = PackJournal::Recovery::Outcome;
    const FileResultOr<FileState> looked = OutputFile::state(path);
    if (!looked.ok() && looked.result().error != FileError::NotFound)
        return {Outcome::Failed, path, looked.result()};
    // Gone or another file: what the pack made is not there. An output that was
    // there before and is no longer is not ours to bring back.
    if (!looked.ok() || looked->identity != record.identity)
        return {record.existed ? Outcome::LeftAlone : Outcome::Nothing, path, {}};
    const FileState& now = *looked;
    if (record.existed && now.size == record.size)
        return {Outcome::Nothing, path, {}};
    // It ends inside or at the end of the append under way: every byte past the
    // old end is the pack's. Without a whole record of that append, only a file
    // the pack made and never wrote to is known.
    const bool ours = record.lastAppend ? endsInAppend(path, now.size, *record.lastAppend)
                                        : !record.existed && now.size == 0;
    if (!ours)
        return {Outcome::LeftAlone, path, {}};
    // Exactly as looked at: a writer that got in since is not cut.
    const FileResult done = record.existed
        ? OutputFile::truncate(path, now, OutputFile::SizeCheck::Exact, record.size)
        : OutputFile::remove(path, now, OutputFile::SizeCheck::Exact);
    if (done.ok())
        return {Outcome::PutBack, path, {}};
    if (done.error == FileError::ChangedByOther || done.error == FileError::Replaced || done.error == FileError::NotFound)
        return {Outcome::LeftAlone, path, {}};
    return {Outcome::Failed, path, done};
}

} // namespace

PackJournal::Append PackJournal::appendOf(std::uint64_t start, std::string_view data)
{
    const std::size_t edge = std::min(data.size(), kEdge);
    return {start, start + data.size(), std::string(data.substr(0, edge)), std::string(data.substr(data.size() - edge))};
}

std::string PackJournal::nameFor(std::string_view extension)
{
    // Extensions the file system takes for one name share one output, and so one journal.
    const std::string folded = NameCase::fold(extension);
    std::string name(kPrefix);
    for (const char c : folded) {
        const auto byte = static_cast<unsigned char>(c);
        if (keptAsIs(byte)) {
            name.push_back(c);
        } else {
            name.push_back('%');
            name.push_back(kHex[byte >> 4]);
            name.push_back(kHex[byte & 0xF]);
        }
    }
    if (name.size() <= kNameLimit)
        return name;
    // '~' is always escaped above, so this form never equals an escaped one.
    return std::string(kPrefix).append("~").append(NameDigest::hexOf(folded));
}

bool PackJournal::isJournalName(std::string_view name)
{
    return name.size() > kPrefix.size() && name.starts_with(kPrefix) && name.find('.') == std::string_view::npos;
}

bool PackJournal::sameName(std::string_view a, std::string_view b)
{
    return NameCase::equal(a, b);
}

namespace {

// The part of a record after the output's name: the append's start, end, first
// and last bytes, the check of them, "end".
constexpr std::size_t kAppendPart = 2 * 21 + 2 * (3 + 2 * PackJournal::kEdge + 1) + kCheckDigits + 5;

// Writes append's part at to, kAppendPart bytes.
void putAppend(char* to, const PackJournal::Append& append)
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
        std::memset(to + 3, '0', 2 * PackJournal::kEdge);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            to[3 + 2 * i] = kHex[byte >> 4];
            to[4 + 2 * i] = kHex[byte & 0xF];
        }
        to[3 + 2 * PackJournal::kEdge] = ' ';
        to += 3 + 2 * PackJournal::kEdge + 1;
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

// One line: magic, the version, existed or new, volume, file, size, the
// output's name as its length, ':' and its bytes, then the append's part: its
// start, end, first and last bytes, a check of that part, "end". Numbers are
// written 20 digits wide, edges 32 bytes wide, so that the append's part keeps
// its length and is written over in place.
std::string PackJournal::encode(const Record& record)
{
    const auto wide = [](std::uint64_t value) {
        std::string digits = std::to_string(value);
        return std::string(20 - digits.size(), '0') + digits + " ";
    };
    std::string text(kMagic);
    text.append(" 2 ").append(record.existed ? "existed " : "new ");
    text.append(wide(record.identity.volume)).append(wide(record.identity.file)).append(wide(record.size));
    text.append(std::to_string(record.outputName.size())).append(":").append(record.outputName).append(" ");
    text.append(kAppendPart, ' ');
    putAppend(text.data() + text.size() - kAppendPart,
              record.lastAppend.value_or(Append{record.size, record.size, {}, {}}));
    return text;
}

void PackJournal::rewriteAppend(std::string& encoded, const Append& append)
{
    putAppend(encoded.data() + encoded.size() - kAppendPart, append);
}

std::optional<PackJournal::Record> PackJournal::decode(std::string_view bytes)
{
    if (bytes.size() > kSizeLimit || !bytes.starts_with(kMagic) || !bytes.ends_with(" end\n"))
        return std::nullopt;
    const std::string_view whole = bytes;
    bytes.remove_prefix(kMagic.size());
    Record record;
    // A record of the first version tells no append: nothing of the output is
    // known to be ours.
    if (bytes.starts_with(" 1 "))
        return decodeFirstVersion(whole);
    if (!bytes.starts_with(" 2 "))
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
        || !field(bytes, ' ', record.size) || !field(bytes, ':', nameSize) || nameSize == 0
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

bool PackJournal::mayBeOurs(std::string_view bytes)
{
    return bytes.size() <= kSizeLimit && bytes.starts_with(kMagic.substr(0, std::min(bytes.size(), kMagic.size())));
}

PackJournal::Recovery PackJournal::recover(const std::string& folderText, JournalFile& journal)
{
    using Outcome = Recovery::Outcome;
    // One byte past the bound tells a file too long to be ours.
    const FileResultOr<std::string> bytes = journal.read(kSizeLimit + 1);
    if (!bytes.ok()) {
        journal.close();
        return {Outcome::Failed, journal.path(), bytes.result()};
    }
    // Anything else at a journal's name is someone's file: never ours to remove.
    if (!mayBeOurs(*bytes)) {
        journal.close();
        return {Outcome::NotOurs, journal.path(), {}};
    }
    Recovery recovery;
    const std::optional<Record> record = decode(*bytes);
    // Only a record of this journal's own output counts: anything else, a record
    // cut short included, was written before any append.
    const std::string_view prefix = "alldata.";
    if (record && record->outputName.starts_with(prefix)
        && sameName(folderText + nameFor(std::string_view(record->outputName).substr(prefix.size())),
                    journal.path())) {
        recovery.outputPath = folderText + record->outputName;
        recovery = putBackOutput(recovery.outputPath, *record);
    }
    // A reason that may pass (no access, say) keeps the journal for a later try.
    if (recovery.outcome == Outcome::Failed) {
        journal.close();
        return recovery;
    }
    const FileResult removed = journal.remove();
    if (!removed.ok()) {
        if (recovery.outputPath.empty())
            recovery.outputPath = journal.path();
        // An output put back stays put back; only the journal's removal failed.
        if (recovery.outcome != Outcome::LeftAlone)
            recovery = {Outcome::Failed, recovery.outputPath, removed};
    }
    return recovery;
}

} // namespace kolvane
