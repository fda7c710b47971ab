#include "packing/ExtensionText.h"

#include "platform/files/PathStyle.h"

#include "platform/text/Utf8.h"

namespace kolvane {

namespace {

// Whether text, read as UTF-8, holds a C1 control (U+0080 to U+009F, written
// C2 80 to C2 9F). Text that is not UTF-8 holds no such character: bytes from
// 0x80 there belong to another encoding (Shift_JIS lead bytes, say).
bool holdsC1Control(std::string_view text)
{
    if (!Utf8::isValid(text))
        return false;
    for (std::size_t at = text.find('\xC2'); at != std::string_view::npos; at = text.find('\xC2', at + 1)) {
        if (static_cast<unsigned char>(text[at + 1]) <= 0x9F)
            return true;
    }
    return false;
}

} // namespace

bool ExtensionText::hasForbiddenCharacter(std::string_view text)
{
    constexpr std::string_view forbidden = "\\/:*?\"<>|";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || forbidden.find(c) != std::string_view::npos)
            return true;
    }
    // https://learn.microsoft.com/windows/win32/fileio/naming-a-file
    if (PathStyle::kNoTrailingDotOrSpace && !text.empty() && (text.back() == '.' || text.back() == ' '))
        return true;
    return holdsC1Control(text);
}

} // namespace kolvane
