#pragma once

#include "packing/PackJournal.h"
#include "packing/PackJournalRecord.h"
#include "packing/PackNotices.h"
#include "platform/files/FileIdentity.h"
#include "platform/files/FileResult.h"
#include "platform/files/FolderHandle.h"
#include "platform/files/JournalFile.h"
#include "platform/files/OutputFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kolvane {

// One output of one pack, all or nothing, and one pack per output at a time.
// Held open from its first append to the end of the pack (where the system
// allows, shared for reading alone), so that each append opens nothing.
//
// lock() takes the lock on the output's journal. The first append records in
// the journal, durably, how the output was (absent, or which file and how long)
// before it makes or touches the output; a made output is recorded before it
// gets its name where the system allows. Every chunk of every append (kChunk
// bytes at most) is recorded there, with the proof that tells its bytes as the
// pack's (PackJournalRecord), before it is written. makeDurable(), then
// complete() and release() end the pack; restore() puts the output back as it
// was, but only when it is still exactly as this pack's last append left it,
// and then removes the journal. Until then a crash leaves the journal for the
// next refresh to put back from.
class PackOutput {
public:
    enum class Lock {
        Taken,
        Busy,       // another pack holds it; nothing was touched
        Unusable,   // a file is at the journal's name that we may not use, for reason
        NotAJournal, // a file is at the journal's name that we did not write
        OtherUsers,  // another user's journal, which no pack of theirs holds
        Failed,     // it could not be taken, for reason
        NotPutBack, // a cut-off pack's output could not be put back; in the notices
        NotUndone,  // a cut-off pack's output was changed by another program and left; in the notices
    };
    struct Locking {
        Lock lock = Lock::Failed;
        FileResult reason; // with Unusable and Failed
    };

    PackOutput(const std::string& folderText, const std::string& extension);

    const std::string& path() const { return path_; }
    std::string journalPath() const { return folderText_ + PackJournal::nameFor(extension_); }

    // Takes the lock. A journal left by an interrupted pack is put back first
    // (PackRecovery), and what came of it goes to notices; a file there that is
    // no journal of ours does not: the refusal (NotAJournal) names it.
    Locking lock(PackNotices& notices);

    // Records and writes data a chunk at a time (recordChunk, then the write):
    // the one place an append is made and recorded. The output is held open
    // from the first append on.
    FileResult append(std::string_view data);
    // Flushes the output whenever piece bytes (0: never) have been appended since
    // its last flush, so that the flush at the end has little left to do.
    void flushEvery(std::uint64_t piece) { flushPiece_ = piece; }
    // Closes the output until its next append (which opens it again, checked),
    // as when the pack goes on to another output.
    FileResult park();
    // Every append made: makes the output last. It can still be put back.
    FileResult makeDurable();
    // Made durable: the journal records, durably, that nothing is to be put
    // back. restore() still can until release().
    FileResult complete();
    // Completed: lets the journal go. A failure leaves the pack complete.
    FileResult release();
    // Puts the output back and lets the journal go. Fails with ChangedByOther,
    // leaving the file alone, when anyone else changed it meanwhile.
    FileResult restore();

private:
    FileResult start();
    // Records, without waiting for the disk, that chunk is written next.
    FileResult recordChunk(std::string_view chunk);

    std::string folderText_;
    std::string extension_;
    std::string path_;
    std::string outputName_;
    FolderHandle folder_; // held from the lock on, so that appends skip the path walk
    OutputFile::Held held_; // the output, open from the first append to the end or a park
    JournalFile journal_;
    PackJournalRecord::Record record_;
    std::string recordText_; // the journal's record as written, rewritten in place for each chunk
    std::optional<PackJournalRecord::Proof> proof_; // of this pack's bytes in the output
    // Where the pack is with this output, in the order it gets there.
    enum class Stage {
        Untouched, // not opened: nothing to put back (also once released)
        Found,     // opened as it was, its record lasting; no byte of this pack in it yet
        Made,      // made by this pack, its record lasting; what it holds is the pack's
        Appended,  // found, and bytes of this pack are in it
        Tainted,   // another writer got in: it can no longer be put back
    };
    Stage stage_ = Stage::Untouched;
    std::uint64_t flushPiece_ = 0;
    std::uint64_t unflushed_ = 0; // bytes appended since the last flush
    FileState before_;     // as it was before the pack
    FileState last_;       // as this pack's last step left it
};

} // namespace kolvane
