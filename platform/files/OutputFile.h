#pragma once

#include "platform/files/FileHandle.h"
#include "platform/files/FileIdentity.h"
#include "platform/files/FileResult.h"
#include "platform/files/FileResultOr.h"
#include "platform/files/FolderHandle.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kolvane {

// The file operations an output of the pack needs. None of them follows a
// symbolic link at the output's name or works on anything but a regular file
// (a folder fails with IsFolder, anything else with NotRegularFile), and none
// blocks on a FIFO or a device. Which file may be touched, and when, is decided
// by the caller; these only refuse to act on a file other than the one named.
class OutputFile {
public:
    // Whether prepare found the file or made it.
    enum class Origin { Found, Created };
    struct Prepared {
        FileState state; // the file as opened
        Origin origin = Origin::Found;
    };
    // What an append left: its outcome, and the file as this call's bytes leave
    // it, also when the write failed part way.
    struct Appended {
        FileResult result;
        FileState after;
    };
    // How a cut or a removal checks the size it expects.
    enum class SizeCheck {
        Exact,   // still exactly the expected size
        AtLeast, // at least the size cut to
    };

    // Opens path without writing to it; when there is no file, creates an empty
    // one, never taking over one made meanwhile by someone else.
    static FileResultOr<Prepared> prepare(const std::string& path);

    // The same in two steps, through folder: find opens the file name for
    // appending, without writing, so that an output nobody may write to is
    // refused first, and gives its state (isAbsent when there is none); create
    // makes it, new and empty, and calls noted with its state before anyone can
    // see it at its name where the system allows (Linux), so that the caller's
    // record of it comes first. A failure of noted makes nothing; a file made at
    // the name meanwhile fails it (isTaken) and is never taken over.
    static FileResultOr<FileState> find(const FolderHandle& folder, const std::string& name);
    static FileResultOr<FileState> create(const FolderHandle& folder, const std::string& name,
                                          const std::function<FileResult(const FileState&)>& noted);
    static bool isAbsent(const FileResult& failure);
    // Whether create gives the file its name before noted runs (no unnamed
    // files: Windows), so that a process killed in between leaves it, empty,
    // at its name with nothing recorded.
    static bool namedBeforeNoted();
    // When name in folder, still expected, was made, on its file system's
    // clock (as JournalFile::madeAt).
    static FileResultOr<std::uint64_t> madeAt(const FolderHandle& folder, const std::string& name,
                                              const FileState& expected);
    static bool isTaken(const FileResult& failure);

    // Opens path for appending, writes all of data at its end, and closes it. It
    // must still be exactly expected: another identity fails with Replaced,
    // another size with ChangedByOther, and nothing is written. Bytes another
    // writer put in at the same moment make the file longer than after says,
    // which the next append or a truncate then refuses. Never creates the file.
    static Appended append(const std::string& path, std::string_view data, const FileState& expected);
    // The same for the file name in folder.
    static Appended append(const FolderHandle& folder, const std::string& name, std::string_view data,
                           const FileState& expected);

    // An output held open for appending from its first append through a pack,
    // so that each append opens nothing. Empty until then, and once closed.
    class Held {
    public:
        bool isOpen() const { return handle_.valid(); }

    private:
        friend class OutputFile;
        FileHandle handle_;
    };
    // As append, through held, which the first call opens at the name in folder.
    // Before every write the file must still be expected, also at its name.
    static Appended append(Held& held, const FolderHandle& folder, const std::string& name, std::string_view data,
                           const FileState& expected);
    // Makes everything written through held so far durable; it stays open.
    static FileResult flush(Held& held);
    // Makes everything written through held durable, then closes it.
    static FileResult sync(Held& held);
    // Closes held; a failure the system reports (a write it could not finish) is returned.
    static FileResult close(Held& held);

    // The file at path now; NotFound when there is none.
    static FileResultOr<FileState> state(const std::string& path);
    static FileResultOr<FileState> state(const FolderHandle& folder, const std::string& name);

    // Reads bytes from..to of name in folder back to each, a piece of at most
    // 1 MiB at a time, through one handle that is still the file expected
    // (Replaced, ChangedByOther otherwise).
    static FileResult readBack(const FolderHandle& folder, const std::string& name, const FileState& expected,
                               std::uint64_t from, std::uint64_t to,
                               const std::function<void(std::string_view)>& each);

    // Cuts path to size and makes that durable, only when it is still the file
    // expected.identity and its size passes check (ChangedByOther otherwise).
    static FileResult truncate(const std::string& path, const FileState& expected, SizeCheck check,
                               std::uint64_t size);
    static FileResult truncate(const FolderHandle& folder, const std::string& name, const FileState& expected,
                               SizeCheck check, std::uint64_t size);

    // Removes path, and makes that durable, when it is still the file
    // expected.identity and, with Exact, still of expected's size.
    static FileResult remove(const std::string& path, const FileState& expected, SizeCheck check);
    // The same for name in folder. Where the system removes by name (POSIX),
    // the file is moved aside, checked and only then removed; a file saved at
    // the name meanwhile is put back and fails it (Replaced).
    static FileResult remove(const FolderHandle& folder, const std::string& name, const FileState& expected,
                             SizeCheck check);

    // Makes everything written to path durable; it must be the file identity.
    static FileResult sync(const std::string& path, const FileIdentity& identity);
    static FileResult sync(const FolderHandle& folder, const std::string& name, const FileIdentity& identity);
};

} // namespace kolvane
