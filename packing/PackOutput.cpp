#include "packing/PackOutput.h"

#include "packing/FolderText.h"
#include "packing/PackJournalRecord.h"
#include "packing/PackRecovery.h"
#include "platform/files/OutputFile.h"

namespace kolvane {

PackOutput::PackOutput(const std::string& folderText, const std::string& extension)
    : folderText_(folderText), extension_(extension), path_(FolderText::outputPath(folderText, extension)),
      outputName_(path_.substr(folderText_.size()))
{
}

PackOutput::Locking PackOutput::lock(PackNotices& notices)
{
    using Outcome = PackRecovery::Outcome;
    const std::string journalPath = this->journalPath();
    // Held from before the journal is made, so that every append and the end
    // of the pack need no file the system may refuse to open by then.
    if (FileResult opened = folder_.open(folderText_); !opened.ok())
        return {Lock::Failed, opened};
    for (int attempt = 0;; ++attempt) {
        const FileResultOr<JournalFile::Lock> how = journal_.open(journalPath, JournalFile::Absent::Create);
        if (!how.ok()) {
            // A file there that cannot be our journal, or no room to make one. A
            // folder or a device there is told as what it is (Windows opens a
            // folder with "access denied").
            if (how.result().error == FileError::IsLink)
                return {Lock::Unusable, how.result()};
            const FileError there = OutputFile::state(journalPath).result().error;
            if (there == FileError::IsFolder || there == FileError::NotRegularFile)
                return {Lock::Unusable, FileResult::failure(there)};
            return {there == FileError::NotFound ? Lock::Failed : Lock::Unusable, how.result()};
        }
        if (*how == JournalFile::Lock::HeldByOther)
            return {Lock::Busy, {}};
        if (*how == JournalFile::Lock::NotOurs)
            return {Lock::OtherUsers, {}};
        const FileResultOr<std::string> bytes = journal_.read(PackJournalRecord::kSizeLimit + 1);
        if (!bytes.ok())
            return {Lock::Unusable, bytes.result()};
        if (bytes->empty() || attempt > 0)
            return {Lock::Taken, {}};
        // Left by a pack that did not finish: put its output back, then take a fresh one.
        const PackRecovery::Result recovery = PackRecovery::recover(folderText_, journal_);
        if (recovery.outcome != Outcome::NotOurs)
            notices.add(recovery);
        switch (recovery.outcome) {
        case Outcome::Nothing:
        case Outcome::PutBack:
            break;
        case Outcome::NotOurs:
            return {Lock::NotAJournal, {}};
        case Outcome::LeftAlone:
        case Outcome::Unfit:
            return {Lock::NotUndone, {}};
        case Outcome::Failed:
            return {Lock::NotPutBack, {}};
        }
    }
}

FileResult PackOutput::start()
{
    const FileResultOr<FileIdentity> journal = journal_.identity();
    const FileResultOr<FileIdentity> folder = journal_.folderIdentity();
    if (!journal.ok())
        return journal.result();
    if (!folder.ok())
        return folder.result();
    for (;;) {
        const FileResultOr<FileState> found = OutputFile::find(folder_, outputName_);
        const bool absent = !found.ok() && OutputFile::isAbsent(found.result());
        if (!found.ok() && !absent)
            return found.result();
        record_ = {};
        record_.outputName = outputName_;
        record_.existed = !absent;
        record_.folder = *folder;
        record_.journal = *journal;
        if (!absent) {
            record_.output = found->identity;
            record_.size = found->size;
        }
        recordText_ = PackJournalRecord::encode(record_);
        // Durable before the output is made or touched: a pack killed from here
        // on leaves a journal that tells it.
        if (FileResult recorded = journal_.writeDurably(recordText_); !recorded.ok())
            return recorded;
        if (!absent) {
            before_ = *found;
            stage_ = Stage::Found;
            break;
        }
        const FileResultOr<FileState> made = OutputFile::create(folder_, outputName_, [this](const FileState& state) {
            record_.output = state.identity;
            const std::size_t changed = PackJournalRecord::rewrite(recordText_, record_);
            return journal_.writeOver(std::string_view(recordText_).substr(0, changed));
        });
        if (made.ok()) {
            before_ = *made;
            stage_ = Stage::Made;
            break;
        }
        // Made meanwhile by someone else: theirs, appended to as found.
        if (!OutputFile::isTaken(made.result()))
            return made.result();
    }
    last_ = before_;
    proof_.emplace(before_.size);
    return FileResult::success();
}

FileResult PackOutput::recordChunk(std::string_view chunk)
{
    record_.chunk = proof_->chunkOf(chunk);
    const std::size_t changed = PackJournalRecord::rewrite(recordText_, record_);
    // Not synced: a process that dies leaves it to the system, which writes it
    // out; only a power cut can lose it, and then recovery leaves the output
    // alone rather than cut what it cannot prove is the pack's.
    return journal_.writeOver(std::string_view(recordText_).substr(0, changed));
}

FileResult PackOutput::append(std::string_view data)
{
    if (stage_ == Stage::Untouched) {
        FileResult started = start();
        if (!started.ok())
            return started;
    }
    while (!data.empty()) {
        const std::string_view chunk = data.substr(0, PackJournalRecord::kChunk);
        FileResult recorded = recordChunk(chunk);
        if (!recorded.ok())
            return recorded;
        const OutputFile::Appended written = OutputFile::append(held_, folder_, outputName_, chunk, last_);
        if (!written.result.ok() && written.result.error == FileError::ChangedByOther)
            stage_ = Stage::Tainted;
        else if (stage_ == Stage::Found && written.after != last_)
            stage_ = Stage::Appended;
        last_ = written.after;
        if (!written.result.ok())
            return written.result;
        proof_->add(chunk, *record_.chunk);
        unflushed_ += chunk.size();
        data.remove_prefix(chunk.size());
    }
    // Flushed in pieces where asked, so that the flush at the end has little left.
    if (flushPiece_ == 0 || unflushed_ < flushPiece_)
        return FileResult::success();
    unflushed_ = 0;
    return OutputFile::flush(held_);
}

FileResult PackOutput::park()
{
    return OutputFile::close(held_);
}

FileResult PackOutput::makeDurable()
{
    if (stage_ == Stage::Untouched)
        return FileResult::success();
    if (held_.isOpen())
        return OutputFile::sync(held_);
    return OutputFile::sync(folder_, outputName_, last_.identity);
}

FileResult PackOutput::complete()
{
    if (stage_ == Stage::Untouched)
        return FileResult::success();
    // An empty journal is one with nothing to put back.
    return journal_.writeDurably({});
}

FileResult PackOutput::release()
{
    OutputFile::close(held_);
    stage_ = Stage::Untouched;
    if (!journal_.isOpen())
        return FileResult::success();
    return journal_.remove();
}

FileResult PackOutput::restore()
{
    // Closed first: where it is held shared for reading alone, the cut and the
    // removal below could not open it. What it failed to write is undone anyway.
    OutputFile::close(held_);
    if (!journal_.isOpen())
        return FileResult::success();
    // Through the folder held: a folder renamed meanwhile is put back all the same.
    FileResult result = FileResult::success();
    switch (stage_) {
    // Never touched: a journal that cannot go (or whose going is not confirmed)
    // is an empty one, which holds nothing to put back.
    case Stage::Untouched:
        release();
        return FileResult::success();
    case Stage::Found: // nothing of the pack in it
        break;
    case Stage::Tainted:
        result = FileResult::failure(FileError::ChangedByOther);
        break;
    case Stage::Made:
        result = OutputFile::remove(folder_, outputName_, last_, OutputFile::SizeCheck::Exact);
        if (!result.ok() && result.error == FileError::NotFound)
            result = FileResult::success(); // gone already: as it was
        break;
    case Stage::Appended:
        result = OutputFile::truncate(folder_, outputName_, last_, OutputFile::SizeCheck::Exact, before_.size);
        break;
    }
    if (!result.ok() && (result.error == FileError::Replaced || result.error == FileError::NotFound))
        result = FileResult::failure(FileError::ChangedByOther);
    // Kept after a failure that may pass, so that a later refresh can still put it back.
    if (!result.ok() && result.error != FileError::ChangedByOther) {
        journal_.close();
        return result;
    }
    stage_ = Stage::Untouched;
    // Emptied first, so that no other name of the journal holds a record to
    // act on; and the output, exactly as it was, is told so whatever became of
    // the journal (removed meanwhile, say): an empty journal holds nothing.
    if (journal_.writeDurably({}).ok() || result.ok())
        release();
    return result;
}

} // namespace kolvane
