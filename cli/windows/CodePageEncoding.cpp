#include "cli/windows/CodePageEncoding.h"

#include "platform/files/windows/WideText.h"
#include "platform/text/Utf8.h"

#include <windows.h>

#include <climits>

namespace kolvane {

namespace {

// Whether the code page holds every character of wide. WC_NO_BEST_FIT_CHARS:
// a character without its own code is no character the reader sees, even
// where Windows knows a look-alike ("WideCharToMultiByte", Microsoft Learn).
bool holds(std::wstring_view wide, unsigned codePage)
{
    if (wide.empty())
        return true;
    if (wide.size() > INT_MAX)
        return false;
    BOOL usedDefault = FALSE;
    const int needed = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, &usedDefault);
    return needed > 0 && !usedDefault;
}

void appendHex(std::string& out, unsigned char byte)
{
    constexpr char digits[] = "0123456789abcdef";
    out.append("\\x");
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0xF]);
}

} // namespace

std::string CodePageEncoding::shown(std::string_view text) const
{
    std::wstring wide;
    if (codePage_ == CP_UTF8 || (WideText::toWide(text, wide) && holds(wide, codePage_)))
        return std::string(text);
    // Character by character: only those the code page lacks are escaped.
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = Utf8::sequenceAt(text, at);
        const bool valid = length > 0;
        if (!valid)
            length = 1;
        const std::string_view character = text.substr(at, length);
        if (valid && WideText::toWide(character, wide) && holds(wide, codePage_)) {
            out.append(character);
        } else {
            for (const char byte : character)
                appendHex(out, static_cast<unsigned char>(byte));
        }
        at += length;
    }
    return out;
}

bool CodePageEncoding::encode(std::string_view text, unsigned codePage, std::string& encoded)
{
    encoded.clear();
    std::wstring wide;
    return WideText::toWide(text, wide) && WideText::toCodePage(wide, codePage, encoded);
}

unsigned CodePageEncoding::forRedirectedOutput()
{
    // What a Japanese user's cmd (type, more) and Windows PowerShell 5.1 read
    // redirected output in: the console's output code page; a program without
    // a console has none (0), and the ANSI code page stands in.
    const UINT console = GetConsoleOutputCP();
    return console != 0 ? console : GetACP();
}

} // namespace kolvane
