#include "cli/TerminalText.h"

#include "platform/files/PathStyle.h"

namespace kolvane {

namespace {

// Length of the well-formed UTF-8 sequence at text[0], or 0.
std::size_t sequenceLength(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t point = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80)
            return 0;
        point = (point << 6) | (byte & 0x3F);
    }
    const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
    const bool invalid = point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF);
    const bool c1 = point >= 0x80 && point <= 0x9F;
    return overlong || invalid || c1 ? 0 : length;
}

void appendHex(std::string& out, unsigned char byte)
{
    constexpr char digits[] = "0123456789abcdef";
    out.append("\\x");
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0xF]);
}

} // namespace

std::string TerminalText::escaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text[0]);
        if (byte == '\\' && PathStyle::kSeparator != '\\') {
            out.append("\\\\");
            text.remove_prefix(1);
        } else if (byte < 0x20 || byte == 0x7F) {
            appendHex(out, byte);
            text.remove_prefix(1);
        } else if (byte < 0x80) {
            out.push_back(static_cast<char>(byte));
            text.remove_prefix(1);
        } else if (const std::size_t length = sequenceLength(text); length > 0) {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        } else {
            // Each byte of a C1 character or of a broken sequence on its own.
            const std::size_t c1 =
                byte == 0xC2 && text.size() >= 2 && (static_cast<unsigned char>(text[1]) & 0xC0) == 0x80 ? 2 : 1;
            for (std::size_t i = 0; i < c1; ++i)
                appendHex(out, static_cast<unsigned char>(text[i]));
            text.remove_prefix(c1);
        }
    }
    return out;
}

} // namespace kolvane
