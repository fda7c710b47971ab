#pragma once

#include <cstdint>

namespace kolvane {

// Which file: the volume (device) it lives on and its number there. Two names
// with the same identity are the same file.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What the pack needs to tell whether anyone but itself touched a file: which
// file, how long it is and when its data last changed (in nanoseconds since the
// platform's epoch, as fine as the file system keeps it).
struct FileState {
    FileIdentity identity;
    std::uint64_t size = 0;
    std::int64_t modified = 0;

    friend bool operator==(const FileState&, const FileState&) = default;
};

} // namespace kolvane
