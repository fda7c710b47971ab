#pragma once

#include "platform/files/FileIdentity.h"
#include "platform/files/FileResult.h"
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
    // Opens path without writing to it; when there is no file, creates an empty
    // one, never taking over one made meanwhile by someone else. state is the
    // file as opened, created whether this call made it.
    static FileResult prepare(const std::string& path, FileState& state, bool& created);

    // Opens path for appending, writes all of data at its end, and closes it. It
    // must still be exactly expected: another identity fails with Replaced,
    // another size with ChangedByOther, and nothing is written. after is the file
    // as this call's bytes leave it, also when the write failed part way; bytes
    // another writer put in at the same moment make the file longer than after
    // says, which the next append or a truncate then refuses. Never creates the file.
    static FileResult append(const std::string& path, std::string_view data, const FileState& expected,
                             FileState& after);
    // The same for the file name in folder.
    static FileResult append(const FolderHandle& folder, const std::string& name, std::string_view data,
                             const FileState& expected, FileState& after);

    // The file at path now; NotFound when there is none.
    static FileResult state(const std::string& path, FileState& state);

    // Cuts path to size and makes that durable, only when it is still the file
    // expected.identity and, when exact, still of expected's size
    // (ChangedByOther otherwise). Without exact, it must be at least size long.
    static FileResult truncate(const std::string& path, const FileState& expected, bool exact,
                               std::uint64_t size);

    // Removes path, and makes that durable, under the same condition as truncate.
    static FileResult remove(const std::string& path, const FileState& expected, bool exact);

    // Makes everything written to path durable; it must be the file identity.
    static FileResult sync(const std::string& path, const FileIdentity& identity);
};

} // namespace kolvane
