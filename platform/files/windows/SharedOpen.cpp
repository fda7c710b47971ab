/*
 * Opens a file through CreateFileW, repeating the call while another program's hold makes it fail,
 * until the total pause is used up.
 */
#include "platform/files/windows/SharedOpen.h"

#include <windows.h>

namespace kolvane {

FileHandle SharedOpen::open(const wchar_t* path, unsigned long access, unsigned long sharing,
                            unsigned long disposition, unsigned long flags)
{
    DWORD waited = 0;
    for (DWORD pause = 10;; pause *= 2) {
        FileHandle file(CreateFileW(path, access, sharing, nullptr, disposition, flags, nullptr));
        if (file.valid())
            return file;
        const DWORD error = GetLastError();
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) || waited >= kPatienceMs)
            return file;
        // The last pause is cut to what is left: 10, 20, 40, 80, 160 and 320 make 630, so 370
        // follows instead of 640.
        const DWORD step = pause < kPatienceMs - waited ? pause : kPatienceMs - waited;
        Sleep(step);
        waited += step;
        SetLastError(error);
    }
}

} // namespace kolvane
