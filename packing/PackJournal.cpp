#include "packing/PackJournal.h"

#include "packing/NameDigest.h"

#include "platform/files/OutputFile.h"
#include "platform/files/PathStyle.h"

#include <charconv>
#include <utility>
#include <vector>

namespace kolvane {

namespace {

constexpr std::string_view kMagic = "kolvane-journal 1";
constexpr char kHex[] = "0123456789abcdef";

bool keptAsIs(unsigned char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
        || byte == '-' || byte == '_' || byte >= 0x80;
}

std::string hexOf(std::string_view bytes)
{
    std::string hex;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex.push_back(kHex[byte >> 4]);
        hex.push_back(kHex[byte & 0xF]);
    }
    return hex;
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

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool number(std::string_view text, std::uint64_t& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

} // namespace

std::string PackJournal::nameFor(std::string_view extension)
{
    std::string folded;
    std::string name(kPrefix);
    for (const char c : extension) {
        const auto byte = static_cast<unsigned char>(c);
        const char kept = PathStyle::kNamesFoldCase ? asciiLower(c) : c;
        folded.push_back(kept);
        if (keptAsIs(byte)) {
            name.push_back(kept);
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
    if (!PathStyle::kNamesFoldCase)
        return a == b;
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

// One line: magic, the output's name in hex, existed, volume, file, size, "end".
std::string PackJournal::encode(const Record& record)
{
    std::string text(kMagic);
    text.append(" ").append(hexOf(record.outputName));
    text.append(record.existed ? " existed " : " new ");
    text.append(std::to_string(record.identity.volume)).append(" ");
    text.append(std::to_string(record.identity.file)).append(" ");
    text.append(std::to_string(record.size)).append(" end\n");
    return text;
}

std::optional<PackJournal::Record> PackJournal::decode(std::string_view bytes)
{
    if (!bytes.starts_with(kMagic) || !bytes.ends_with(" end\n"))
        return std::nullopt;
    bytes.remove_suffix(1);
    const std::vector<std::string_view> parts = fields(bytes);
    if (parts.size() != 8 || parts[1] != "1" || (parts[3] != "existed" && parts[3] != "new"))
        return std::nullopt;
    Record record;
    const std::optional<std::string> name = unhex(parts[2]);
    if (!name || name->empty() || name->find_first_of("/\\") != std::string::npos
        || !number(parts[4], record.identity.volume) || !number(parts[5], record.identity.file)
        || !number(parts[6], record.size))
        return std::nullopt;
    record.outputName = *name;
    record.existed = parts[3] == "existed";
    return record;
}

PackJournal::Recovery PackJournal::recover(const std::string& folderText, JournalFile& journal)
{
    using Outcome = Recovery::Outcome;
    const FileResultOr<std::string> bytes = journal.read();
    if (!bytes.ok()) {
        journal.close();
        return {Outcome::Failed, journal.path(), bytes.result()};
    }
    Recovery recovery;
    const auto fail = [&recovery](FileResult reason) {
        recovery.outcome = Outcome::Failed;
        recovery.reason = std::move(reason);
    };
    const auto putBackBy = [&recovery, &fail](FileResult done) {
        if (done.ok())
            recovery.outcome = Outcome::PutBack;
        else
            fail(std::move(done));
    };
    const std::optional<Record> record = decode(*bytes);
    // Only a record of this journal's own output counts.
    const std::string_view prefix = "alldata.";
    if (record && record->outputName.starts_with(prefix)
        && sameName(folderText + nameFor(std::string_view(record->outputName).substr(prefix.size())),
                    journal.path())) {
        recovery.outputPath = folderText + record->outputName;
        const FileResultOr<FileState> now = OutputFile::state(recovery.outputPath);
        const FileResult& looked = now.result();
        FileState expected;
        expected.identity = record->identity;
        if (!looked.ok() && looked.error != FileError::NotFound) {
            fail(looked);
        } else if (!now.ok() || now->identity != record->identity) {
            // Gone or another file: what the pack made is not there. An output
            // that was there before and is no longer is not ours to bring back.
            if (record->existed)
                fail(FileResult::failure(FileError::ChangedByOther));
        } else if (record->existed && now->size < record->size) {
            fail(FileResult::failure(FileError::ChangedByOther));
        } else if (record->existed && now->size > record->size) {
            putBackBy(OutputFile::truncate(recovery.outputPath, expected, OutputFile::SizeCheck::AtLeast, record->size));
        } else if (!record->existed) {
            putBackBy(OutputFile::remove(recovery.outputPath, expected, OutputFile::SizeCheck::AtLeast));
        }
    }
    const bool failed = recovery.outcome == Outcome::Failed;
    // A reason that may pass (no access, say) keeps the journal for a later try;
    // a changed output never gets better.
    if (failed && recovery.reason.error != FileError::ChangedByOther && recovery.reason.error != FileError::Replaced) {
        journal.close();
        return recovery;
    }
    const FileResult removed = journal.remove();
    if (!removed.ok() && !failed) {
        fail(removed);
        if (recovery.outputPath.empty())
            recovery.outputPath = journal.path();
    }
    return recovery;
}

} // namespace kolvane
