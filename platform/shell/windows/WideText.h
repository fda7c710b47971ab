#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kolvane {

// The program's texts are UTF-8; Windows takes UTF-16. Texts change form only
// at the call into Windows, so every name the file system holds comes through.
class WideText {
public:
    // nullopt when text is not valid UTF-8.
    static std::optional<std::wstring> fromUtf8(std::string_view text);
    // nullopt when text holds an unpaired surrogate.
    static std::optional<std::string> toUtf8(std::wstring_view text);
};

} // namespace kolvane
