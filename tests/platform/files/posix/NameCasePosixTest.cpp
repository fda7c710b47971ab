#include "platform/files/NameCase.h"

#include <gtest/gtest.h>

namespace kolvane {
namespace {

// POSIX tells names apart by their bytes: nothing folds, ASCII letters included.
TEST(NameCasePosix, KeepsEveryNameItsOwn)
{
    const char* const pairs[][2] = {
        {"alldata.txt", "alldata.TXT"},
        {"\xef\xbd\x94\xef\xbd\x98\xef\xbd\x94", "\xef\xbc\xb4\xef\xbc\xb8\xef\xbc\xb4"}, // ｔｘｔ, ＴＸＴ
        {"caf\xc3\xa9", "caf\xc3\x89"},                                                    // café, cafÉ
    };
    for (const auto& pair : pairs) {
        EXPECT_FALSE(NameCase::equal(pair[0], pair[1])) << pair[0];
        EXPECT_TRUE(NameCase::equal(pair[0], pair[0])) << pair[0];
        EXPECT_EQ(NameCase::fold(pair[1]), pair[1]);
        EXPECT_FALSE(NameCase::foldsBeyondAscii(pair[1]));
    }
}

} // namespace
} // namespace kolvane
