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
            return {Lock::NotUndone, {}};
        case Outcome::Failed:
            return {Lock::NotPutBack, {}};
        }
    }
}

FileResult PackOutput::start(std::string_view firstAppend)
{
    const FileResultOr<OutputFile::Prepared> prepared = OutputFile::prepare(path_);
    if (!prepared.ok())
        return prepared.result();
    before_ = prepared->state;
    created_ = prepared->origin == OutputFile::Origin::Created;
    PackJournalRecord::Record record;
    record.outputName = outputName_;
    record.existed = !created_;
    record.identity = before_.identity;
    record.size = before_.size;
    record.lastAppend = PackJournalRecord::appendOf(before_.size, firstAppend);
    recordText_ = PackJournalRecord::encode(record);
    last_ = before_;
    started_ = true;
    return journal_.writeDurably(recordText_);
}

FileResult PackOutput::append(std::string_view data)
{
    if (!started_) {
        FileResult started = start(data);
        if (!started.ok())
            return started;
    } else {
        // Not synced: a process that dies leaves it to the system, which writes
        // it out; only a power cut can lose it, and then recovery leaves the
        // output alone rather than cut what it cannot prove is the pack's.
        PackJournalRecord::rewriteAppend(recordText_, PackJournalRecord::appendOf(last_.size, data));
        FileResult recorded = journal_.writeOver(recordText_);
        if (!recorded.ok())
            return recorded;
    }
    const OutputFile::Appended written = OutputFile::append(folder_, outputName_, data, last_);
    if (!written.result.ok() && written.result.error == FileError::ChangedByOther)
        tainted_ = true;
    appended_ = appended_ || written.after != last_;
    last_ = written.after;
    return written.result;
}

FileResult PackOutput::makeDurable()
{
    if (!started_)
        return FileResult::success();
    return OutputFile::sync(path_, last_.identity);
}

FileResult PackOutput::complete()
{
    if (!started_)
        return FileResult::success();
    // An empty journal is one with nothing to put back.
    return journal_.writeDurably({});
}

FileResult PackOutput::release()
{
    started_ = false;
    if (!journal_.isOpen())
        return FileResult::success();
    return journal_.remove();
}

FileResult PackOutput::restore()
{
    if (!journal_.isOpen())
        return FileResult::success();
    // Never touched: a journal that cannot go (or whose going is not confirmed)
    // is an empty one, which holds nothing to put back.
    if (!started_) {
        release();
        return FileResult::success();
    }
    FileResult result = FileResult::success();
    if (started_) {
        if (tainted_) {
            result = FileResult::failure(FileError::ChangedByOther);
        } else if (created_) {
            result = OutputFile::remove(path_, last_, OutputFile::SizeCheck::Exact);
            if (!result.ok() && result.error == FileError::NotFound)
                result = FileResult::success(); // gone already: as it was
        } else if (appended_) {
            result = OutputFile::truncate(path_, last_, OutputFile::SizeCheck::Exact, before_.size);
        }
        if (!result.ok() && result.error == FileError::Replaced)
            result = FileResult::failure(FileError::ChangedByOther);
        if (!result.ok() && result.error == FileError::NotFound)
            result = FileResult::failure(FileError::ChangedByOther);
    }
    // Kept after a failure that may pass, so that a later refresh can still put it back.
    if (!result.ok() && result.error != FileError::ChangedByOther) {
        journal_.close();
        return result;
    }
    started_ = false;
    const FileResult released = release();
    return result.ok() ? released : result;
}

} // namespace kolvane
