#include "platform/files/windows/WideText.h"

#include <windows.h>

#include <climits>

namespace kolvane {

bool WideText::toWide(std::string_view text, std::wstring& wide)
{
    wide.clear();
    if (text.empty())
        return true;
    if (text.size() > INT_MAX) {
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return false;
    }
    const int length = static_cast<int>(text.size());
    const int needed = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (needed <= 0)
        return false;
    wide.resize(static_cast<std::size_t>(needed));
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), needed) == needed;
}

bool WideText::toUtf8(std::wstring_view wide, std::string& text)
{
    return toCodePage(wide, CP_UTF8, text);
}

bool WideText::toCodePage(std::wstring_view wide, unsigned codePage, std::string& text)
{
    text.clear();
    if (wide.empty())
        return true;
    if (wide.size() > INT_MAX) {
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return false;
    }
    // UTF-8 refuses an unpaired surrogate; another code page takes no look-alike
    // for a character it lacks ("WideCharToMultiByte", Microsoft Learn).
    const DWORD flags = codePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    const int length = static_cast<int>(wide.size());
    const int needed = WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return false;
    text.resize(static_cast<std::size_t>(needed));
    return WideCharToMultiByte(codePage, flags, wide.data(), length, text.data(), needed, nullptr, nullptr) == needed;
}

FileResult WideText::longPath(std::string_view path, std::wstring& wide)
{
    wide.clear();
    std::wstring given;
    if (!toWide(path, given))
        return FileResult::failure(static_cast<int>(GetLastError()));
    if (given.empty())
        return FileResult::failure(ERROR_PATH_NOT_FOUND);
    // Already in the long form: taken as it stands, as Windows does.
    if (given.rfind(L"\\\\?\\", 0) == 0) {
        wide = std::move(given);
        return FileResult::success();
    }
    // GetFullPathNameW does what Windows does to a path without the prefix
    // ('/' to '\', "." and "..", the working folder), at any length.
    std::wstring full(given.size() + MAX_PATH, L'\0');
    for (;;) {
        const DWORD got = GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (got == 0)
            return FileResult::failure(static_cast<int>(GetLastError()));
        if (got < full.size()) {
            full.resize(got);
            break;
        }
        full.resize(got); // got counts the NUL when the buffer was too small
    }
    if (full.rfind(L"\\\\", 0) == 0) {
        // \\server\share\... becomes \\?\UNC\server\share\...; \\.\ device paths stay.
        if (full.rfind(L"\\\\.\\", 0) == 0) {
            wide = std::move(full);
            return FileResult::success();
        }
        wide = L"\\\\?\\UNC\\";
        wide.append(full, 2, std::wstring::npos);
    } else {
        wide = L"\\\\?\\";
        wide += full;
    }
    return FileResult::success();
}

} // namespace kolvane
