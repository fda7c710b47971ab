/*
 * Converts between UTF-8 and UTF-16, calling Windows twice each way: the first call has no buffer
 * and only measures, the second fills a string of exactly that size. Malformed text fails the
 * measuring call and gives nullopt.
 */
#include "platform/shell/windows/WideText.h"

#include <windows.h>

#include <climits>

namespace kolvane {

std::optional<std::wstring> WideText::fromUtf8(std::string_view text)
{
    // Windows fails a length of 0, so empty text is answered here, as a success.
    if (text.empty())
        return std::wstring();
    // The length is passed as an int; a larger size would not survive the cast.
    if (text.size() > INT_MAX)
        return std::nullopt;
    const int size = static_cast<int>(text.size());
    const int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (wide <= 0)
        return std::nullopt;
    std::wstring result(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, result.data(), wide);
    return result;
}

std::optional<std::string> WideText::toUtf8(std::wstring_view text)
{
    if (text.empty())
        return std::string();
    if (text.size() > INT_MAX)
        return std::nullopt;
    const int size = static_cast<int>(text.size());
    const int narrow =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (narrow <= 0)
        return std::nullopt;
    std::string result(static_cast<std::size_t>(narrow), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), size, result.data(), narrow, nullptr, nullptr);
    return result;
}

} // namespace kolvane
