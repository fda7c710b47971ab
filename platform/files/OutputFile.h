#pragma once

#include "platform/files/FileIdentity.h"
#include "platform/files/FileResult.h"
#include "platform/files/FileResultOr.h"
#include "platform/files/FolderHandle.h"

#include <cstdint>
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

    // Opens path for appending, writes all of data at its end, and closes it. It
    // must still be exactly expected: another identity fails with Replaced,
    // another size with ChangedByOther, and nothing is written. Bytes another
    // writer put in at the same moment make the file longer than after says,
    // which the next append or a truncate then refuses. Never creates the file.
    static Appended append(const std::string& path, std::string_view data, const FileState& expected);
    // The same for the file name in folder.
    static Appended append(const FolderHandle& folder, const std::string& name, std::string_view data,
                           const FileState& expected);

    // The file at path now; NotFound when there is none.
    static FileResultOr<FileState> state(const std::string& path);

    // Cuts path to size and makes that durable, only when it is still the file
    // expected.identity and its size passes check (ChangedByOther otherwise).
    static FileResult truncate(const std::string& path, const FileState& expected, SizeCheck check,
                               std::uint64_t size);

    // Removes path, and makes that durable, when it is still the file
    // expected.identity and, with Exact, still of expected's size.
    static FileResult remove(const std::string& path, const FileState& expected, SizeCheck check);

    // Makes everything written to path durable; it must be the file identity.
    static FileResult sync(const std::string& path, const FileIdentity& identity);
};

} // namespace kolvane
