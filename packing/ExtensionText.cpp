#include "packing/ExtensionText.h"

namespace kolvane {

bool ExtensionText::hasForbiddenCharacter(std::string_view text)
{
    constexpr std::string_view forbidden = "\\/:*?\"<>|";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || forbidden.find(c) != std::string_view::npos)
            return true;
    }
    return false;
}

} // namespace kolvane
