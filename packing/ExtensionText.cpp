#include "packing/ExtensionText.h"

namespace kolvane {

namespace {

// The length of the UTF-8 sequence lead starts; 0 for a byte no sequence starts with.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Whether text, read as UTF-8, holds a C1 control (U+0080 to U+009F, written
// C2 80 to C2 9F). Text that is not UTF-8 holds no such character: bytes from
// 0x80 there belong to another encoding (Shift_JIS lead bytes, say).
bool holdsC1Control(std::string_view text)
{
    bool found = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = sequenceLength(byte);
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        found = found || (byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F);
        i += length;
    }
    return found;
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
    return holdsC1Control(text);
}

} // namespace kolvane
