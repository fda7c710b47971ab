#pragma once

#include <cstdint>

namespace kolvane {

// Which file: the volume (device) it lives on and its number there. Two names
// with the same identity are the same file.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    // The high half of a 128-bit file number (ReFS on Windows); 0 everywhere else.
    std::uint64_t fileHigh = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What the pack needs to tell whether anyone but itself appended to a file or
// cut it: which file, and how long it is.
struct FileState {
    FileIdentity identity;
    std::uint64_t size = 0;

    friend bool operator==(const FileState&, const FileState&) = default;
};

} // namespace kolvane
