/*
 * Checks the UTF-8 scanner, which measures the sequence at an offset and gives 0 when there is
 * none, and the whole-text validity test beside it. Well-formed input comes from a small encoder
 * covering the full code range, malformed input from a table.
 */
#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace kolvane {
namespace {

// The encoder the standard defines, to check every scalar value against.
std::string encoded(char32_t point)
{
    std::string out;
    if (point < 0x80) {
        out.push_back(static_cast<char>(point));
    } else if (point < 0x800) {
        // U+00E9 gives C3 A9: 3 from the upper bits, 29 from the lower six.
        out.push_back(static_cast<char>(0xC0 | (point >> 6)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
        // U+3042 gives E3 81 82. Surrogates are encoded here as well, since the test needs their
        // bytes to see them refused.
        out.push_back(static_cast<char>(0xE0 | (point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (point >> 18)));
        out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
    return out;
}

TEST(Utf8, EveryScalarValueIsOneSequenceAndNoSurrogateIs)
{
    // ASSERT stops at the first wrong value instead of reporting up to a million.
    for (char32_t point = 0; point <= 0x10FFFF; ++point) {
        const std::string bytes = encoded(point);
        const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
        ASSERT_EQ(Utf8::sequenceAt(bytes, 0), surrogate ? 0 : bytes.size()) << static_cast<unsigned>(point);
        // Cut short, no sequence is complete.
        if (bytes.size() > 1) {
            ASSERT_EQ(Utf8::sequenceAt(std::string_view(bytes).substr(0, bytes.size() - 1), 0), 0u);
        }
    }
}

TEST(Utf8, MalformedBytesAreNoSequence)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The overlong rows spell values that fit in fewer bytes: E0 9F BF would be U+07FF, which
    // takes two. F4 90 80 80 would be U+110000, one past the last.
    const Case cases[] = {
        {"overlong two-byte NUL", "\xC0\x80"},
        {"overlong two-byte", "\xC1\xBF"},
        {"overlong three-byte", "\xE0\x9F\xBF"},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF"},
        {"above U+10FFFF", "\xF4\x90\x80\x80"},
        {"lead F5", "\xF5\x80\x80\x80"},
        {"byte FF", "\xFF"},
        {"stray continuation", "\x80"},
        {"second byte not a continuation", "\xE3\x41\x81"},
        {"third byte not a continuation", "\xE3\x81\x41"},
        {"Shift_JIS lead and trail", "\x95\x5C"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8::sequenceAt(c.bytes, 0), 0u) << c.name;
        EXPECT_FALSE(Utf8::isValid(c.bytes)) << c.name;
        // Valid text on both sides must not hide the bad bytes in the middle.
        EXPECT_FALSE(Utf8::isValid("ok " + c.bytes + " ok")) << c.name;
    }
}

TEST(Utf8, ValidityOfWholeTexts)
{
    EXPECT_TRUE(Utf8::isValid(""));
    EXPECT_TRUE(Utf8::isValid("alldata.txt"));
    EXPECT_TRUE(Utf8::isValid("日本語 😀 é"));
    // A sequence in the middle of a text is measured where it starts.
    const std::string text = "a\xE3\x81\x82";
    EXPECT_EQ(Utf8::sequenceAt(text, 1), 3u);
    // Offset 2 is a continuation byte, so no sequence starts there.
    EXPECT_EQ(Utf8::sequenceAt(text, 2), 0u);
    // A sequence cut off by the end of the text.
    EXPECT_FALSE(Utf8::isValid("メモ\xE3\x81"));
}

} // namespace
} // namespace kolvane
