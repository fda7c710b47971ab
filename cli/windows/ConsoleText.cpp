#include "cli/windows/ConsoleText.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <string>

namespace kolvane {

namespace {

bool writeConsole(HANDLE console, std::string_view text)
{
    if (text.empty())
        return true;
    if (text.size() > INT_MAX) {
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return false;
    }
    // Bytes that are not UTF-8 show as U+FFFD rather than failing the output.
    const int length = static_cast<int>(text.size());
    const int needed = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    if (needed <= 0)
        return false;
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), needed);
    const wchar_t* next = wide.data();
    std::size_t left = wide.size();
    while (left > 0) {
        // Consoles take modest pieces at a time.
        const auto ask = static_cast<DWORD>(std::min<std::size_t>(left, 8192));
        DWORD written = 0;
        if (!WriteConsoleW(console, next, ask, &written, nullptr))
            return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        next += written;
        left -= written;
    }
    return true;
}

} // namespace

bool ConsoleText::write(std::FILE* stream, std::string_view text)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        std::fflush(stream);
        return writeConsole(handle, text);
    }
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stream) != text.size())
        return false;
    return std::fflush(stream) == 0;
}

} // namespace kolvane
