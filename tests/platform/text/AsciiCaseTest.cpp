#include "platform/text/AsciiCase.h"

#include <gtest/gtest.h>

namespace kolvane {
namespace {

TEST(AsciiCase, FoldsOnlyAsciiLetters)
{
    for (int byte = 0; byte < 256; ++byte) {
        const auto c = static_cast<unsigned char>(byte);
        const unsigned char expected = byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + 32) : c;
        ASSERT_EQ(AsciiCase::lower(c), expected) << byte;
        ASSERT_EQ(static_cast<unsigned char>(AsciiCase::lower(static_cast<char>(c))), expected) << byte;
    }
}

TEST(AsciiCase, EqualComparesFoldedBytes)
{
    EXPECT_TRUE(AsciiCase::equal("alldata.TXT", "ALLDATA.txt"));
    EXPECT_TRUE(AsciiCase::equal("", ""));
    EXPECT_FALSE(AsciiCase::equal("txt", "txt2"));
    // '@' and '`', '[' and '{' lie 32 apart beside the letters: no fold.
    EXPECT_FALSE(AsciiCase::equal("@[", "`{"));
    // Full-width and Latin-1 letters are not ASCII.
    EXPECT_FALSE(AsciiCase::equal("\xEF\xBD\x94", "\xEF\xBC\xB4")); // ｔ, Ｔ
    EXPECT_FALSE(AsciiCase::equal("\xC3\xA9", "\xC3\x89"));         // é, É
    static_assert(AsciiCase::equal("Txt", "tXT"));
}

} // namespace
} // namespace kolvane
