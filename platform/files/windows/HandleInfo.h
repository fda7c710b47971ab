#pragma once

#include "platform/files/FileIdentity.h"
#include "platform/files/FileResult.h"
#include "platform/files/PlatformFile.h"

#include <cstdint>

namespace kolvane {

// What an open file is, read from its handle: which file (volume serial number
// and file number, the same for every name and handle of one file), its kind and
// its size.
struct HandleInfo {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    std::uint64_t indexHigh = 0; // of a 128-bit file number
    std::uint32_t attributes = 0;
    std::uint64_t size = 0;
    bool onDisk = false; // a file of a file system, not a pipe, console or device

    bool sameFileAs(const HandleInfo& other) const { return state().identity == other.state().identity; }
    // A file of a file system that is neither a folder nor a reparse point (a link).
    bool isPlainFile() const;
    bool isFolder() const;
    bool isReparsePoint() const;
    FileState state() const { return {{volume, index, indexHigh}, size}; }

    static FileResult of(PlatformFile file, HandleInfo& info);

    // The 128-bit number query (GetFileInformationByHandleEx, FileIdInfo):
    // false when the system does not answer it. Tests put a fake in its place
    // for volumes Wine has not (ReFS, Dev Drive); nullptr asks the system again.
    using IdQuery = bool (*)(PlatformFile file, std::uint64_t& volume, unsigned char (&id)[16]);
    static void replaceIdQueryForTests(IdQuery query);
};

} // namespace kolvane
