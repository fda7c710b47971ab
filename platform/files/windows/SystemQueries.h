#pragma once

#include "platform/files/FileResult.h"
#include "platform/files/FileResultOr.h"
#include "platform/files/PlatformFile.h"

#include <string>
#include <vector>

namespace kolvane {

// The system's answers that Wine does not give as Windows does (a file's reparse
// tag, its owner, who the process is), asked through this one seam so that tests
// can put a fake in its place; what a volume keeps is VolumeTraits'. SIDs are in
// their string form ("S-1-5-32-544").
class SystemQueries {
public:
    // Who this process acts as.
    struct Process {
        std::string user;                // the token's user
        std::string newFileOwner;        // the owner its new files get (the token's owner)
        std::vector<std::string> groups; // its groups, deny-only ones included
    };

    virtual ~SystemQueries() = default;

    // The reparse tag of the file open in file whose attributes are attributes;
    // 0 when it is no reparse point.
    virtual unsigned long reparseTag(PlatformFile file, unsigned long attributes) const;
    // The owner of the file open in file (opened with READ_CONTROL); empty when
    // it has none.
    virtual FileResultOr<std::string> ownerOf(PlatformFile file) const;
    virtual FileResultOr<Process> process() const;

    // The queries in use: the system's, unless a test put others in place.
    static const SystemQueries& current();
    // Puts queries in place of the system's (nullptr: the system's again).
    static void replace(const SystemQueries* queries);
};

} // namespace kolvane
