#include "packing/PackOutput.h"

#include "packing/FolderText.h"
#include "packing/PackRecovery.h"
#include "platform/files/OutputFile.h"

namespace kolvane {

PackOutput::PackOutput(const std::string& folderText, const std::string& extension)
    : folderText_(folderText), extension_(extension), path_(FolderText::outputPath(folderText, extension)),
      outputName_(path_.substr(folderText_.size()))
{
}

PackOutput::Locking PackOutput::lock(PackWindow& window)
{
    const std::string journalPath = folderText_ + PackJournal::nameFor(extension_);
    for (int attempt = 0;; ++attempt) {
        const FileResultOr<JournalFile::Lock> how = journal_.open(journalPath, JournalFile::Absent::Create);
        if (!how.ok())
            return {Lock::Failed, how.result()};
        // Another user's journal is as good as a pack under way: never ours to use.
        if (*how != JournalFile::Lock::Held)
            return {Lock::Busy, {}};
        const FileResultOr<std::string> bytes = journal_.read();
        if (!bytes.ok())
            return {Lock::Failed, bytes.result()};
        if (bytes->empty() || attempt > 0)
            return {Lock::Taken, {}};
        // Left by a pack that did not finish: put its output back, then take a fresh one.
        if (PackRecovery::putBack(window, journal_).outcome == PackJournal::Recovery::Outcome::Failed)
            return {Lock::NotPutBack, {}};
    }
}

FileResult PackOutput::start()
{
    const FileResultOr<OutputFile::Prepared> prepared = OutputFile::prepare(path_);
    if (!prepared.ok())
        return prepared.result();
    before_ = prepared->state;
    created_ = prepared->origin == OutputFile::Origin::Created;
    PackJournal::Record record;
    record.outputName = outputName_;
    record.existed = !created_;
    record.identity = before_.identity;
    record.size = before_.size;
    last_ = before_;
    started_ = true;
    // Not held open, each append names the output by its path instead.
    folder_.open(folderText_);
    return journal_.writeDurably(PackJournal::encode(record));
}

FileResult PackOutput::append(std::string_view data)
{
    if (!started_) {
        FileResult started = start();
        if (!started.ok())
            return started;
    }
    const OutputFile::Appended written = OutputFile::append(folder_, outputName_, data, last_);
    if (!written.result.ok() && written.result.error == FileError::ChangedByOther)
        tainted_ = true;
    appended_ = appended_ || written.after != last_;
    last_ = written.after;
    return written.result;
}

FileResult PackOutput::finish()
{
    if (started_) {
        FileResult synced = OutputFile::sync(path_, last_.identity);
        if (!synced.ok())
            return synced;
    }
    started_ = false;
    return release();
}

FileResult PackOutput::release()
{
    if (!journal_.isOpen())
        return FileResult::success();
    return journal_.remove();
}

FileResult PackOutput::restore()
{
    if (!journal_.isOpen())
        return FileResult::success();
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
