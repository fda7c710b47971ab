/*
 * Turns arbitrary bytes into printable UTF-8 in one pass from left to right. Both public functions
 * call the same loop, which takes one control, backslash, stray byte or whole character per step
 * and either copies it or writes a visible form. The order of the tests matters: controls and the
 * backslash are themselves valid UTF-8 and would otherwise be copied unchanged.
 */
#include "platform/text/ShownName.h"

#include "platform/text/Utf8.h"

namespace kolvane {

namespace {

enum class Form { Terminal, Window };

void appendHex(std::string& out, unsigned char byte)
{
    constexpr char digits[] = "0123456789abcdef";
    out.append("\\x");
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0xF]);
}

bool isC0OrDel(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7F;
}

// U+0080..U+009F, C2 80..C2 9F in UTF-8.
bool isC1At(std::string_view text, std::size_t at)
{
    // The second byte has no lower bound here: the caller has already found a well-formed pair, so
    // it is at least 0x80.
    return static_cast<unsigned char>(text[at]) == 0xC2 && at + 1 < text.size()
        && static_cast<unsigned char>(text[at + 1]) <= 0x9F;
}

std::string shown(std::string_view text, Form form, ShownName::Backslash backslash)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (isC0OrDel(byte)) {
            if (form == Form::Window) {
                // U+2400 + the code, or U+2421 for DEL: E2 90 80..A1 in UTF-8.
                out.append("\xE2\x90");
                // ESC (1B) gives 80 + 1B = 9B, so E2 90 9B, which is U+241B; DEL gives A1.
                out.push_back(static_cast<char>(0x80 + (byte == 0x7F ? 0x21 : byte)));
            } else {
                appendHex(out, byte);
            }
            ++at;
        } else if (byte == '\\' && backslash == ShownName::Backslash::Escaped) {
            out.append("\\\\");
            ++at;
        } else if (const std::size_t length = Utf8::sequenceAt(text, at); length == 0) {
            // Only one byte is consumed, so a good character right after a broken sequence is
            // still recognised.
            appendHex(out, byte);
            ++at;
        } else if (length == 2 && isC1At(text, at)) {
            appendHex(out, byte);
            appendHex(out, static_cast<unsigned char>(text[at + 1]));
            at += 2;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

} // namespace

std::string ShownName::forTerminal(std::string_view text, Backslash backslash)
{
    return shown(text, Form::Terminal, backslash);
}

std::string ShownName::forWindow(std::string_view text)
{
    return shown(text, Form::Window, Backslash::AsIs);
}

} // namespace kolvane
