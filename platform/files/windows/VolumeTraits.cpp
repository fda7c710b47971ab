/*
 * Tells whether an open file's volume stores security descriptors, asking Windows unless a
 * replacement function has been set.
 */
#include "platform/files/windows/VolumeTraits.h"

#include <windows.h>

namespace kolvane {

namespace {

// https://learn.microsoft.com/windows/win32/api/fileapi/nf-fileapi-getvolumeinformationbyhandlew
bool systemKeepsOwners(PlatformFile file)
{
    DWORD flags = 0;
    // A failed query gives false, the same answer as a volume without the flag.
    if (!GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0))
        return false;
    return (flags & FILE_PERSISTENT_ACLS) != 0;
}

VolumeTraits::Query replacement = nullptr;

} // namespace

bool VolumeTraits::keepsOwners(PlatformFile file)
{
    return replacement != nullptr ? replacement(file) : systemKeepsOwners(file);
}

void VolumeTraits::replaceForTests(Query query)
{
    replacement = query;
}

} // namespace kolvane
