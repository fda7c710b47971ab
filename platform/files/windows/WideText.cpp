#include "platform/files/windows/WideText.h"

#include <windows.h>

#include <climits>
#include <string_view>
#include <vector>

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
    // One call: UTF-8 never takes fewer bytes than UTF-16 takes units.
    const int length = static_cast<int>(text.size());
    wide.resize(text.size());
    const int got = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), length);
    wide.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return got > 0;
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
    if (codePage == CP_UTF8 && wide.size() <= INT_MAX / 3) {
        // One call: a UTF-16 unit takes at most three bytes of UTF-8.
        text.resize(3 * wide.size());
        const int got = WideCharToMultiByte(CP_UTF8, flags, wide.data(), length, text.data(),
                                            static_cast<int>(text.size()), nullptr, nullptr);
        text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        return got > 0;
    }
    const int needed = WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return false;
    text.resize(static_cast<std::size_t>(needed));
    return WideCharToMultiByte(codePage, flags, wide.data(), length, text.data(), needed, nullptr, nullptr) == needed;
}

namespace {

// Drops "." segments and empty ones, and folds ".." into the segment before it
// (never above root); every other segment is kept exactly, trailing dots and
// spaces and device names included.
std::wstring joinSegments(const std::wstring& root, std::wstring_view rest)
{
    std::vector<std::wstring_view> kept;
    const bool trailing = !rest.empty() && rest.back() == L'\\';
    while (!rest.empty()) {
        const std::size_t end = rest.find(L'\\');
        const std::wstring_view segment = rest.substr(0, end);
        rest.remove_prefix(end == std::wstring_view::npos ? rest.size() : end + 1);
        if (segment.empty() || segment == L".")
            continue;
        if (segment == L"..") {
            if (!kept.empty())
                kept.pop_back();
            continue;
        }
        kept.push_back(segment);
    }
    std::wstring joined = root;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0)
            joined += L'\\';
        joined += kept[i];
    }
    if (trailing && !kept.empty())
        joined += L'\\';
    return joined;
}

bool isDriveLetter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// The full path the way GetFullPathNameW makes it, for the forms handled
// nowhere else (a drive's working folder "C:x", the current drive's root "\x").
FileResult fullPathOf(const std::wstring& given, std::wstring& full)
{
    full.assign(given.size() + MAX_PATH, L'\0');
    for (;;) {
        const DWORD got = GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (got == 0)
            return FileResult::failure(static_cast<int>(GetLastError()));
        if (got < full.size()) {
            full.resize(got);
            return FileResult::success();
        }
        full.resize(got); // got counts the NUL when the buffer was too small
    }
}

// The full \\?\ form of given (separators already '\\').
FileResult longForm(const std::wstring& given, std::wstring& wide)
{
    // \\?\ paths are taken as they stand, as Windows does; \\.\ device paths stay.
    if (given.rfind(L"\\\\?\\", 0) == 0 || given.rfind(L"\\\\.\\", 0) == 0) {
        wide = given;
        return FileResult::success();
    }
    if (given.size() >= 3 && isDriveLetter(given[0]) && given[1] == L':' && given[2] == L'\\') {
        wide = joinSegments(L"\\\\?\\" + given.substr(0, 3), std::wstring_view(given).substr(3));
        return FileResult::success();
    }
    if (given.rfind(L"\\\\", 0) == 0) {
        // \\server\share\... becomes \\?\UNC\server\share\...; the share is the root.
        const std::size_t server = given.find(L'\\', 2);
        const std::size_t share = server == std::wstring::npos ? server : given.find(L'\\', server + 1);
        if (share == std::wstring::npos) {
            wide = L"\\\\?\\UNC\\" + given.substr(2) + L'\\';
            return FileResult::success();
        }
        wide = joinSegments(L"\\\\?\\UNC\\" + given.substr(2, share - 1), std::wstring_view(given).substr(share + 1));
        return FileResult::success();
    }
    std::wstring full;
    if (given[0] != L'\\' && !(given.size() >= 2 && given[1] == L':')) {
        // Relative to the working folder, which is a full path itself.
        const DWORD needed = GetCurrentDirectoryW(0, nullptr);
        if (needed == 0)
            return FileResult::failure(static_cast<int>(GetLastError()));
        full.assign(needed, L'\0');
        const DWORD got = GetCurrentDirectoryW(needed, full.data());
        if (got == 0 || got >= needed)
            return FileResult::failure(got == 0 ? static_cast<int>(GetLastError()) : ERROR_PATH_NOT_FOUND);
        full.resize(got);
        if (full.back() != L'\\')
            full += L'\\';
        full += given;
    } else {
        FileResult made = fullPathOf(given, full);
        if (!made.ok())
            return made;
    }
    // Full now, and never relative again.
    if (full.rfind(L"\\\\", 0) != 0 && !(full.size() >= 3 && full[1] == L':' && full[2] == L'\\'))
        return FileResult::failure(ERROR_PATH_NOT_FOUND);
    return longForm(full, wide);
}

} // namespace

// Not GetFullPathNameW for the usual forms: it strips trailing dots and spaces
// from the last segment and turns names such as "aux.txt" into devices, so a
// name listed in a folder and the path made from it would name different files
// (https://learn.microsoft.com/windows/win32/fileio/naming-a-file). Only what
// the user wrote is normalised: '/' to '\', ".", "..", doubled separators and
// the working folder; names are kept as they are.
FileResult WideText::longPath(std::string_view path, std::wstring& wide)
{
    wide.clear();
    std::wstring given;
    if (!toWide(path, given))
        return FileResult::failure(static_cast<int>(GetLastError()));
    if (given.empty())
        return FileResult::failure(ERROR_PATH_NOT_FOUND);
    if (given.rfind(L"\\\\?\\", 0) == 0) {
        wide = std::move(given);
        return FileResult::success();
    }
    for (wchar_t& c : given) {
        if (c == L'/')
            c = L'\\';
    }
    return longForm(given, wide);
}

FileResult WideText::longFolderPath(std::string_view folder, std::wstring& wide)
{
    FileResult made = longPath(folder, wide);
    if (made.ok() && wide.back() != L'\\')
        wide += L'\\';
    return made;
}

} // namespace kolvane
