#include "packing/PackRecovery.h"

#include "packing/PackJournal.h"
#include "packing/PackJournalRecord.h"
#include "platform/files/OutputFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

namespace kolvane {

namespace {

using Outcome = PackRecovery::Outcome;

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
bool endsInAppend(const std::string& path, std::uint64_t size, const PackJournalRecord::Append& append)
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
PackRecovery::Result putBackOutput(const std::string& path, const PackJournalRecord::Record& record)
{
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
    const std::optional<PackJournalRecord::Record> record = PackJournalRecord::decode(*bytes);
    // Only a record of this journal's own output counts: anything else, a record
    // cut short included, was written before any append.
    const std::string_view prefix = "alldata.";
    if (record && record->outputName.starts_with(prefix)
        && PackJournal::sameName(folderText + PackJournal::nameFor(std::string_view(record->outputName).substr(prefix.size())),
                    journal.path())) {
        recovery.path = folderText + record->outputName;
        recovery = putBackOutput(recovery.path, *record);
    }
    // A reason that may pass (no access, say) keeps the journal for a later try.
    if (recovery.outcome == Outcome::Failed) {
        journal.close();
        return recovery;
    }
    const FileResult removed = journal.remove();
    if (!removed.ok()) {
        if (recovery.path.empty())
            recovery.path = journal.path();
        // An output put back stays put back; only the journal's removal failed.
        if (recovery.outcome != Outcome::LeftAlone)
            recovery = {Outcome::Failed, recovery.path, removed};
    }
    return recovery;
}

} // namespace kolvane
