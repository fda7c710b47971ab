#pragma once

#include "platform/files/FileHandle.h"
#include "platform/files/FileIdentity.h"
#include "platform/files/FolderHandle.h"
#include "platform/files/FileResult.h"
#include "platform/files/FileResultOr.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kolvane {

// A small file that a pack keeps beside an output: it holds what putting the
// output back needs, and it is what the pack's lock on that output is held on.
//
// The lock is exclusive, never waited for, and released by the system when
// the process ends in any way (killed included), so a journal nobody holds is
// one whose pack did not finish. Holding it means holding the file that is at
// the name now: a journal removed by its holder is never locked by a late
// comer. The contents are the caller's.
class JournalFile {
public:
    enum class Lock {
        Held,        // this object holds the lock
        HeldByOther, // a live process holds it
        NotOurs,     // made by another user: neither locked nor to be trusted
    };

    // What open does when there is no journal at the path.
    enum class Absent {
        Create, // makes it, empty
        Fail,   // fails with NotFound
    };

    JournalFile() = default;
    JournalFile(JournalFile&&) noexcept = default;
    JournalFile& operator=(JournalFile&&) noexcept = default;

    // Opens the journal at path and takes the lock without waiting; the value
    // says how that went, and only with Held is the object open. Its folder is
    // opened first and held for as long as the journal is.
    FileResultOr<Lock> open(const std::string& path, Absent absent);
    bool isOpen() const { return handle_.valid(); }
    const std::string& path() const { return path_; }
    // The folder it was opened in, held: the output beside it is reached
    // through it, wherever the folder has been moved since.
    const FolderHandle& folder() const { return folder_; }
    // Which file the journal is, and which its folder (as held).
    FileResultOr<FileIdentity> identity() const;
    FileResultOr<FileIdentity> folderIdentity() const;
    // When it was made, on its file system's clock (as OutputFile::madeAt).
    FileResultOr<std::uint64_t> madeAt() const;

    // The contents up to limit bytes: a file at a journal's name may be anything,
    // of any size, and is never read past what a journal can hold.
    FileResultOr<std::string> read(std::size_t limit) const;
    // Replaces the contents with bytes and makes them, and the journal's entry
    // in its folder, durable before it returns.
    FileResult writeDurably(std::string_view bytes);
    // Writes bytes over the start of the contents, in place, without waiting for
    // the disk: a process that dies leaves them to the system, which writes them
    // out. Bytes of the length written before leave no old byte behind.
    FileResult writeOver(std::string_view bytes);
    // Removes the journal from its folder, durably, while still holding the
    // lock, and then lets the lock go; a name that no longer leads to this
    // journal is left alone (Replaced). When the name cannot be removed the
    // journal stays open and locked.
    FileResult remove();
    // Lets the lock go and leaves the file.
    void close()
    {
        handle_.close();
        folder_.close();
    }

private:
    std::string path_;
    // The folder it was opened in, held: every later step (the folder's sync,
    // the removal) acts in that folder even if it was moved or replaced meanwhile.
    FolderHandle folder_;
    FileHandle handle_;
};

} // namespace kolvane
