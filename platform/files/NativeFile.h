#pragma once

#include "platform/files/FileHandle.h"
#include "platform/files/FileIdentity.h"
#include "platform/files/FileResult.h"
#include "platform/files/FileResultOr.h"
#include "platform/files/FolderHandle.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace kolvane {

// The system calls under the files layer's shared rules (OutputFile.cpp): each
// platform's source makes them, and holds no rule of its own beyond them.
class NativeFile {
public:
    // What a file is opened for; each platform picks the access and sharing.
    enum class Use {
        Look,   // its state only; a folder opens too, and is told as one
        Read,   // its bytes read back, anyone else's access shared
        Append, // writes at its end, no other writer meanwhile
        Cut,    // its length set, no other writer meanwhile
        Remove, // its name removed
        Flush,  // its writes made durable
    };
    struct Opened {
        FileHandle handle;
        FileState state;
    };
    // One write: the bytes it took and the system's error code (0 when none).
    struct Step {
        std::size_t done = 0;
        int error = 0;
    };

    // The system's last error (errno, GetLastError) as a failure.
    static FileResult lastError();
    // The system's error code for a write that took no byte and reported nothing.
    static const int kWriteStalled;

    // Opens the regular file name in folder (the path name when folder is null
    // or not open) for use, never through a link at the name: a folder fails
    // with IsFolder, anything else with NotRegularFile. Never blocks on a FIFO.
    static FileResultOr<Opened> openRegular(const FolderHandle* folder, const std::string& name, Use use);
    // Whether this user may write into file, open in folder: where owners
    // count (POSIX), another user's file is written only in a folder nobody
    // but its owner can write to, or when it is the folder owner's own
    // (OtherUsersFile otherwise). Success where owners do not count.
    static FileResult ownerAllows(const FolderHandle& folder, const Opened& file);
    // Makes a new empty file at path, open for appending; never takes over a file
    // already there (isTaken then).
    static FileResultOr<Opened> createNew(const std::string& path);
    // The same for the name in folder, in two steps where the system can: made
    // without a name, then named by nameMade, so that the file is never seen at
    // the name before the caller has noted which file it is. Where it cannot,
    // the file is made at the name at once and nameMade does nothing.
    static FileResultOr<Opened> createUnnamed(const FolderHandle& folder, const std::string& name);
    static FileResult nameMade(const FolderHandle& folder, Opened& file, const std::string& name);
    // Whether createUnnamed makes the file at its name at once (no unnamed files).
    static const bool kNamedWhenMade;
    // When file was made, on its file system's clock.
    static FileResultOr<std::uint64_t> madeAt(PlatformFile file);
    // Whether a failed open found no file at the name, or a create found one.
    static bool isAbsent(const FileResult& failure);
    static bool isTaken(const FileResult& failure);

    // Whether a file held open for appending (Use::Append) can be neither written,
    // cut, renamed nor removed by anyone else while it is held, so that it needs
    // no check between appends.
    static const bool kHeldExcludesOthers;
    // The state of the file held open in file, which must also be the file at the
    // name (in folder, as openRegular): Replaced when another is there.
    static FileResultOr<FileState> heldState(PlatformFile file, const FolderHandle* folder, const std::string& name);

    // One write of data at the end of file; interrupted writes are retried inside.
    static Step write(PlatformFile file, const char* data, std::size_t size);
    // One read of up to size bytes at offset (0 bytes at the end).
    static Step readAt(PlatformFile file, std::uint64_t offset, char* data, std::size_t size);
    // Sets the file's length; false with the system's error set.
    static bool setLength(PlatformFile file, std::uint64_t length);
    // Makes the file's writes durable; false with the system's error set.
    static bool flush(PlatformFile file);
    // Removes the name (in folder; a path when folder is null) of the file file
    // is open at, and closes it; a name that leads to another file by then (one
    // saved in its place) is left to that file, which stays (Replaced).
    static FileResult removeName(const FolderHandle* folder, Opened& file, const std::string& name);
    // Makes the entries of the folder that holds path durable.
    static FileResult syncFolderOf(const std::string& path);
};

} // namespace kolvane
