/*
 * Turns a Windows error code into a result holding a category, the original number and a readable
 * message. The category comes from a fixed switch and the message from the system, independently,
 * so a code in the catch-all category still gets its own text. The thread's last error is not read
 * here: callers fetch it before another call can replace it.
 */
#include "platform/files/FileResult.h"

#include "platform/files/windows/OwnedHandle.h"
#include "platform/files/windows/WideText.h"

#include <windows.h>

namespace kolvane {

namespace {

// Not in every SDK's headers.
constexpr DWORD kDiskQuotaExceeded = 1295;
constexpr DWORD kStoppedOnSymlink = 681;

FileError classify(DWORD code)
{
    switch (code) {
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_INVALID_ACCESS: return FileError::AccessDenied;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY: return FileError::NotFound;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kDiskQuotaExceeded: return FileError::NoSpace;
    case ERROR_FILE_TOO_LARGE: return FileError::TooLarge;
    case ERROR_WRITE_PROTECT: return FileError::ReadOnlyFileSystem;
    case ERROR_CANT_RESOLVE_FILENAME:
    case kStoppedOnSymlink: return FileError::TooManyLinks;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW: return FileError::NameTooLong;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return FileError::OutOfMemory;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE: return FileError::IoError;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_BUSY:
    case ERROR_USER_MAPPED_FILE: return FileError::BusyOrLocked;
    default: return FileError::Other;
    }
}

// The system's own text for code in the user's language, as UTF-8, without the
// line end FormatMessage puts after it.
std::string systemText(DWORD code)
{
    // FormatMessageW allocates this block itself, and it has to be freed with LocalFree. Inserts
    // are ignored because no arguments are passed for placeholders such as %1.
    OwnedLocal<wchar_t> buffer;
    // With ALLOCATE_BUFFER the buffer argument is where the system puts its own.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(buffer.receive()), 0, nullptr);
    std::wstring wide;
    // The length leaves out the terminating null; zero means failure and keeps wide empty, which
    // leads to the fallback below.
    if (length > 0 && buffer.valid())
        wide.assign(buffer.get(), length);
    while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' '))
        wide.pop_back();
    std::string text;
    // Also replaces whatever a failed conversion left in text, so the message is never empty: code
    // 5 would give "Windows error 5".
    if (wide.empty() || !WideText::toUtf8(wide, text))
        text = "Windows error " + std::to_string(code);
    return text;
}

} // namespace

FileResult FileResult::failure(int systemError)
{
    const auto code = static_cast<DWORD>(systemError);
    // ERROR_SHARING_VIOLATION, for example, gives BusyOrLocked, 32 and the system's sentence for
    // 32.
    return {classify(code), systemError, systemText(code)};
}

} // namespace kolvane
