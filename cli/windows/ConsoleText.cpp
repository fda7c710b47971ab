#include "cli/windows/ConsoleText.h"

#include "cli/windows/CodePageEncoding.h"
#include "platform/files/windows/WideText.h"

#include <io.h>
#include <windows.h>

#include <string>

namespace kolvane {

namespace {

// Consoles take modest pieces at a time.
constexpr std::size_t kChunk = 8192;

HANDLE handleOf(std::FILE* stream)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

bool writeConsole(HANDLE console, std::string_view text)
{
    std::wstring wide;
    if (!WideText::toWide(text, wide))
        return false;
    std::wstring_view left = wide;
    while (!left.empty()) {
        const auto ask = static_cast<DWORD>(ConsoleText::chunkLength(left, kChunk));
        DWORD written = 0;
        if (!WriteConsoleW(console, left.data(), ask, &written, nullptr))
            return false;
        // A call that succeeds but takes nothing would repeat forever, and it sets no error of its
        // own for the caller to read.
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        // The console may take less than was asked; the next round starts at the first unit not
        // written.
        left.remove_prefix(written);
    }
    return true;
}

} // namespace

std::size_t ConsoleText::chunkLength(std::wstring_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text.size();
    // A surrogate pair is one character: a piece never ends between its halves.
    const wchar_t last = text[limit - 1];
    // With a limit of 8192 and a high surrogate at index 8191, the piece is 8191 units and the
    // pair opens the next one.
    return last >= 0xD800 && last <= 0xDBFF ? limit - 1 : limit;
}

bool ConsoleText::isConsole(std::FILE* stream)
{
    const HANDLE handle = handleOf(stream);
    DWORD mode = 0;
    // GetConsoleMode fails on a file or pipe handle, which is what tells them from a console.
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

bool ConsoleText::write(std::FILE* stream, std::string_view text, unsigned codePage)
{
    if (isConsole(stream)) {
        std::fflush(stream);
        return writeConsole(handleOf(stream), text);
    }
    std::string encoded;
    if (codePage != CP_UTF8) {
        if (!CodePageEncoding::encode(text, codePage, encoded))
            return false;
        text = encoded;
    }
    // Redirected text ends its lines as Windows' text does, in CR LF. No byte
    // 0x0A is part of another character in UTF-8 or CP932 (trail bytes start at 0x40).
    std::string lines;
    lines.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            lines.push_back('\r');
        lines.push_back(text[i]);
    }
    text = lines;
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stream) != text.size())
        return false;
    return std::fflush(stream) == 0;
}

} // namespace kolvane
