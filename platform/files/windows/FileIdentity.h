#pragma once

#include "platform/files/FileResult.h"

#include <cstdint>

namespace kolvane {

// What an open file is, read from its handle: which file (volume serial number
// and file index, the same for every name and handle of one file), its kind and
// its size. The same record serves any file kept beside the output.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    std::uint32_t attributes = 0;
    std::uint64_t size = 0;
    bool onDisk = false; // a file of a file system, not a pipe, console or device

    bool sameFileAs(std::uint64_t otherVolume, std::uint64_t otherIndex) const
    {
        return volume == otherVolume && index == otherIndex;
    }
    // A file of a file system that is neither a folder nor a reparse point (a link).
    bool isPlainFile() const;
    bool isFolder() const;

    static FileResult of(void* handle, FileIdentity& identity);
};

} // namespace kolvane
