#pragma once

#include "platform/files/FileHandle.h"

namespace kolvane {

// CreateFileW with a short, bounded wait for another program's hold: an
// antivirus scanner, the indexer or a sync client often has a file open without
// sharing for a moment, and the open then fails with ERROR_SHARING_VIOLATION or
// ERROR_LOCK_VIOLATION; a file removed while another program still holds it
// fails with ERROR_ACCESS_DENIED until that program lets it go. Those are tried
// again with a growing pause, about one second in all; any other outcome
// returns at once.
class SharedOpen {
public:
    // The total pause before the last try, in milliseconds.
    static constexpr unsigned long kPatienceMs = 1000;

    // CreateFileW(path, access, sharing, nullptr, disposition, flags, nullptr);
    // an invalid handle with GetLastError set when it fails.
    static FileHandle open(const wchar_t* path, unsigned long access, unsigned long sharing,
                           unsigned long disposition, unsigned long flags);

    // The one call under open: CreateFileW, and whether its ERROR_ACCESS_DENIED
    // is a deletion pending. Wine lets a file pending deletion be opened, so
    // tests put a fake in its place; nullptr is the system's again.
    using Create = void* (*)(const wchar_t* path, unsigned long access, unsigned long sharing,
                             unsigned long disposition, unsigned long flags, bool& deletePending);
    static void replaceCreateForTests(Create create);
};

} // namespace kolvane
