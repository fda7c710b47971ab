#include "platform/files/windows/SharedOpen.h"

#include <windows.h>

namespace kolvane {

namespace {

// STATUS_DELETE_PENDING, which the system gives callers as ERROR_ACCESS_DENIED:
// a file removed while another handle keeps it (an editor's save, a journal
// removed on FAT) stays at its name until that handle closes
// (https://learn.microsoft.com/windows/win32/api/winternl/nf-winternl-rtlntstatustodoserror).
constexpr LONG kDeletePending = static_cast<LONG>(0xC0000056L);

extern "C" __declspec(dllimport) LONG NTAPI RtlGetLastNtStatus();

void* systemCreate(const wchar_t* path, unsigned long access, unsigned long sharing, unsigned long disposition,
                   unsigned long flags, bool& deletePending)
{
    const HANDLE file = CreateFileW(path, access, sharing, nullptr, disposition, flags, nullptr);
    deletePending = file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED
        && RtlGetLastNtStatus() == kDeletePending;
    return file;
}

SharedOpen::Create create = systemCreate;

} // namespace

void SharedOpen::replaceCreateForTests(Create replacement)
{
    create = replacement != nullptr ? replacement : systemCreate;
}

FileHandle SharedOpen::open(const wchar_t* path, unsigned long access, unsigned long sharing,
                            unsigned long disposition, unsigned long flags)
{
    DWORD waited = 0;
    for (DWORD pause = 10;; pause *= 2) {
        bool deletePending = false;
        FileHandle file(create(path, access, sharing, disposition, flags, deletePending));
        if (file.valid())
            return file;
        const DWORD error = GetLastError();
        const bool passes = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || deletePending;
        if (!passes || waited >= kPatienceMs)
            return file;
        const DWORD step = pause < kPatienceMs - waited ? pause : kPatienceMs - waited;
        Sleep(step);
        waited += step;
        SetLastError(error);
    }
}

} // namespace kolvane
