#pragma once

#include "platform/files/PlatformFile.h"

namespace kolvane {

// What the volume of an open file keeps, as the system tells it; tests put a
// fake in its place for volumes this machine cannot mount (FAT, exFAT, SMB).
class VolumeTraits {
public:
    using Query = bool (*)(PlatformFile file);

    // Whether the volume keeps each file's security descriptor
    // (FILE_PERSISTENT_ACLS from GetVolumeInformationByHandleW): only there does
    // a file's owner say who made it. FAT and exFAT report Everyone, SMB shares
    // the server's account. A volume that cannot be asked counts as one without.
    static bool keepsOwners(PlatformFile file);
    // Answers keepsOwners with query from now on; nullptr asks the system again.
    static void replaceForTests(Query query);
};

} // namespace kolvane
