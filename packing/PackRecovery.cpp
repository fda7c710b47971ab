#include "packing/PackRecovery.h"

#include "packing/PackJournal.h"
#include "packing/PackJournalRecord.h"
#include "platform/files/OutputFile.h"

#include <charconv>
#include <optional>

namespace kolvane {

namespace {

using Outcome = PackRecovery::Outcome;
using Record = PackJournalRecord::Record;
using Chunk = PackJournalRecord::Chunk;
constexpr std::uint64_t kPage = PackJournalRecord::kPage;

// The output's name and old size in a record of the formats before this one,
// which no longer fit: its output is told, never touched.
std::optional<std::pair<std::string, std::uint64_t>> olderRecord(std::string_view bytes)
{
    // "kolvane-journal 2 existed|new <volume> <file> <size> <length>:<name> ...";
    // version 3 has the file number's high half after its low one.
    std::size_t numbers = 0;
    if (bytes.starts_with("kolvane-journal 2 "))
        numbers = 3;
    else if (bytes.starts_with("kolvane-journal 3 "))
        numbers = 4;
    else
        return std::nullopt;
    bytes.remove_prefix(18);
    bytes.remove_prefix(bytes.starts_with("existed ") ? 8 : bytes.starts_with("new ") ? 4 : bytes.size());
    if (bytes.size() < numbers * 21)
        return std::nullopt;
    std::uint64_t size = 0;
    std::size_t nameSize = 0;
    const char* at = bytes.data() + (numbers - 1) * 21;
    if (std::from_chars(at, at + 20, size).ptr != at + 20)
        return std::nullopt;
    bytes.remove_prefix(numbers * 21);
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), nameSize);
    const std::size_t digits = static_cast<std::size_t>(end - bytes.data());
    if (error != std::errc() || nameSize == 0 || digits + 1 + nameSize > bytes.size() || bytes[digits] != ':')
        return std::nullopt;
    const std::string name(bytes.substr(digits + 1, nameSize));
    if (name.find_first_of("/\\") != std::string::npos)
        return std::nullopt;
    return std::pair{name, size};
}

// Whether the output, now of now.size, holds past its old end only the bytes
// the pack wrote: it ends where a write of the chunk under way can end (its
// start, its end, a page's end), the bytes before the chunk hash to the running
// hash recorded, and each piece of the chunk it holds to its hash.
bool provenThePacks(const FolderHandle& folder, const Record& record, const Chunk& chunk, const FileState& now)
{
    const std::uint64_t size = now.size;
    if (size < chunk.start || size > chunk.end || chunk.start < record.size)
        return false;
    if (size != chunk.start && size != chunk.end && size % kPage != 0)
        return false;
    PackJournalRecord::Proof before(record.size);
    bool proven = true;
    std::uint64_t at = chunk.start;
    std::size_t piece = 0;
    std::string carried; // the start of a piece the last read ended inside
    const FileResult read = OutputFile::readBack(
        folder, record.outputName, now, record.size, size, [&](std::string_view bytes) {
            // The pack's earlier bytes go to the running hash; the chunk's, piece by piece.
            if (before.end() < chunk.start) {
                const std::size_t earlier =
                    static_cast<std::size_t>(std::min<std::uint64_t>(chunk.start - before.end(), bytes.size()));
                before.add(bytes.substr(0, earlier));
                bytes.remove_prefix(earlier);
                if (before.end() < chunk.start)
                    return;
            }
            if (before.end() == chunk.start && at == chunk.start)
                proven = proven && before.value() == chunk.before;
            while (!bytes.empty() && proven) {
                const std::size_t size = static_cast<std::size_t>(
                    std::min<std::uint64_t>(kPage - at % kPage, chunk.end - at));
                if (piece >= chunk.pieces.size()) {
                    proven = false;
                    return;
                }
                // The reads need not end where pieces do.
                const std::size_t taken = std::min(size - carried.size(), bytes.size());
                carried.append(bytes.substr(0, taken));
                bytes.remove_prefix(taken);
                if (carried.size() < size)
                    return;
                proven = PackJournalRecord::hashOf(carried) == chunk.pieces[piece];
                carried.clear();
                at += size;
                ++piece;
            }
        });
    if (!read.ok())
        return false;
    if (before.end() == chunk.start && at == chunk.start)
        proven = proven && before.value() == chunk.before;
    // The file ends where a piece does: nothing of one is left unproven.
    return proven && carried.empty();
}

// A file at the name of an output the record says the pack was about to make,
// where the system names a file as it makes it (Windows): a pack killed before
// it recorded which file it made leaves it there, empty. It is that file only
// when it is empty and was made no earlier than the journal (which the pack
// opened, as a rule made, before it looked for the output), both times stamped
// by the file system. Not the journal's last write time: NTFS may stamp a cached write
// only when the handle is cleaned up, which a kill does after the output was
// made. A file moved to the name keeps its older time and is left as it is.
PackRecovery::Result removeUnrecorded(const JournalFile& journal, const std::string& path, const Record& record,
                                      const FileState& now)
{
    const PackRecovery::Result unfit{Outcome::Unfit, path, {}, 0};
    if (now.size != 0)
        return unfit;
    const FileResultOr<std::uint64_t> recorded = journal.madeAt();
    const FileResultOr<std::uint64_t> made = OutputFile::madeAt(journal.folder(), record.outputName, now);
    if (!recorded.ok())
        return {Outcome::Failed, path, recorded.result()};
    if (!made.ok()) {
        const FileError error = made.result().error;
        if (error == FileError::ChangedByOther || error == FileError::Replaced || error == FileError::NotFound)
            return unfit;
        return {Outcome::Failed, path, made.result()};
    }
    if (*made < *recorded)
        return unfit;
    const FileResult done = OutputFile::remove(journal.folder(), record.outputName, now, OutputFile::SizeCheck::Exact);
    if (done.ok())
        return {Outcome::PutBack, path, {}};
    if (done.error == FileError::ChangedByOther || done.error == FileError::Replaced || done.error == FileError::NotFound)
        return unfit;
    return {Outcome::Failed, path, done};
}

// What the record of an interrupted pack tells to do with its output, done:
// only bytes proven the pack's own are taken away.
PackRecovery::Result putBackOutput(const JournalFile& journal, const std::string& path, const Record& record)
{
    const FolderHandle& folder = journal.folder();
    const std::string& name = record.outputName;
    const FileResultOr<FileState> looked = OutputFile::state(folder, name);
    if (!looked.ok() && looked.result().error != FileError::NotFound)
        return {Outcome::Failed, path, looked.result()};
    // Gone: nothing of the pack is there.
    if (!looked.ok())
        return {Outcome::Nothing, path, {}};
    // Not recorded as made yet: where the pack names the file it makes only once
    // its record holds it, a file there is not its own.
    if (!record.output) {
        if (record.existed || !OutputFile::namedBeforeNoted())
            return {Outcome::Nothing, path, {}};
        return removeUnrecorded(journal, path, record, *looked);
    }
    const FileState& now = *looked;
    const PackRecovery::Result leftAlone{Outcome::LeftAlone, path, {}, record.size};
    // Another file at the name: saved there since, by another program.
    if (now.identity != *record.output)
        return leftAlone;
    if (now.size == record.size && record.existed)
        return {Outcome::Nothing, path, {}};
    const bool ours = now.size == record.size
        || (record.chunk && provenThePacks(folder, record, *record.chunk, now));
    if (!ours)
        return leftAlone;
    // Exactly as looked at: a writer that got in since is not cut.
    const FileResult done = record.existed
        ? OutputFile::truncate(folder, name, now, OutputFile::SizeCheck::Exact, record.size)
        : OutputFile::remove(folder, name, now, OutputFile::SizeCheck::Exact);
    if (done.ok())
        return {Outcome::PutBack, path, {}};
    if (done.error == FileError::ChangedByOther || done.error == FileError::Replaced || done.error == FileError::NotFound)
        return leftAlone;
    return {Outcome::Failed, path, done};
}

// Whether the journal held is the file its record names, in the folder it names.
bool fits(const JournalFile& journal, const Record& record)
{
    const FileResultOr<FileIdentity> itself = journal.identity();
    const FileResultOr<FileIdentity> folder = journal.folderIdentity();
    return itself.ok() && folder.ok() && *itself == record.journal && *folder == record.folder;
}

} // namespace

PackRecovery::Result PackRecovery::recover(const std::string& folderText, JournalFile& journal)
{
    // One byte past the bound tells a file too long to be ours.
    const FileResultOr<std::string> bytes = journal.read(PackJournalRecord::kSizeLimit + 1);
    if (!bytes.ok()) {
        journal.close();
        return {Outcome::Failed, journal.path(), bytes.result()};
    }
    // Anything else at a journal's name is someone's file: never ours to remove.
    if (!PackJournalRecord::mayBeOurs(*bytes)) {
        journal.close();
        return {Outcome::NotOurs, journal.path(), {}};
    }
    Result recovery;
    bool emptied = true; // what was acted on is emptied before it goes
    const std::optional<Record> record = PackJournalRecord::decode(*bytes);
    const std::string_view prefix = "alldata.";
    if (!record) {
        // Cut short at its first write, before the output was touched: nothing.
        // A record of the format before tells of an output it cannot prove.
        if (const auto older = olderRecord(*bytes)) {
            recovery = {Outcome::Unfit, folderText + older->first, {}, older->second};
            emptied = false;
        }
    } else if (!fits(journal, *record)
               || !record->outputName.starts_with(prefix)
               || !PackJournal::sameName(
                   folderText + PackJournal::nameFor(std::string_view(record->outputName).substr(prefix.size())),
                   journal.path())) {
        // A copy, a snapshot's link, a moved file system, another build: the
        // output it names is not provably the one it was written for.
        recovery = {Outcome::Unfit, folderText + record->outputName, {}, record->size};
        emptied = false;
    } else {
        recovery = putBackOutput(journal, folderText + record->outputName, *record);
    }
    // A reason that may pass (no access, say) keeps the journal for a later try.
    if (recovery.outcome == Outcome::Failed) {
        journal.close();
        return recovery;
    }
    FileResult removed = emptied ? journal.writeDurably({}) : FileResult::success();
    if (removed.ok())
        removed = journal.remove();
    if (!removed.ok()) {
        // What was done stands: an output put back stays put back, and a journal
        // left behind holds nothing its output does not now refute.
        if (recovery.path.empty())
            recovery.path = journal.path();
        journal.close();
    }
    return recovery;
}

} // namespace kolvane
