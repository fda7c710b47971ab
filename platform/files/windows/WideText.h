#pragma once

#include "platform/files/FileResult.h"

#include <string>
#include <string_view>

namespace kolvane {

// The one place where the program's UTF-8 texts become the UTF-16 of the wide
// Win32 calls and back.
class WideText {
public:
    // False (GetLastError set) when text is not valid UTF-8.
    static bool toWide(std::string_view text, std::wstring& wide);
    // False (GetLastError set) when wide is not valid UTF-16 (an unpaired surrogate).
    static bool toUtf8(std::wstring_view wide, std::string& text);
    // wide in codePage (CP_UTF8 as toUtf8); a character another code page lacks
    // becomes its default character, never a look-alike.
    static bool toCodePage(std::wstring_view wide, unsigned codePage, std::string& text);
    // path (UTF-8, absolute or relative to the working folder) as a full wide path
    // in the \\?\ form, so that the file calls take it beyond MAX_PATH; a trailing
    // separator is kept.
    static FileResult longPath(std::string_view path, std::wstring& wide);
    // folder as longPath gives it, ending with a separator, so that a name can follow.
    static FileResult longFolderPath(std::string_view folder, std::wstring& wide);
};

} // namespace kolvane
