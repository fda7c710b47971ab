#include "packing/WildcardPattern.h"
#include "platform/files/NameCase.h"

#include <gtest/gtest.h>

#include <string>

namespace kolvane {
namespace {

// The same answers on every platform, whatever the file system's own matching does.
TEST(WildcardPattern, MatchesStarAndQuestionMarkWithAsciiCaseIgnored)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*.txt", "a.txt", true},
        {"*.txt", "B.TXT", true},
        {"*.TXT", "c.Txt", true},
        {"*.txt", ".txt", true},           // the star takes nothing
        {"*.txt", "a.txt.txt", true},      // the star must give back what it took
        {"*.txt", "notes.txt.bak", false},
        {"*.txt", "a.txtx", false},        // the long name counts, never an 8.3 alias
        {"*.htm", "page.html", false},
        {"*.txt", "atxt", false},
        {"*.txt", "", false},
        {"*.", "a.", true},
        {"*.", "a", false},
        {"*.t?t", "a.tzt", true},
        {"*.t?t", "a.tt", false},
        {"*.?", "a.\xe3\x81\x82", true},   // ? is one character, not one byte
        {"*.??", "a.\xe3\x81\x82", false},
        {"*.*", "a.b", true},
        {"*.**", "a.", true},
        {"*.[a]", "x.[a]", true},          // brackets are plain characters
        {"*.[a]", "x.a", false},
        {"*.\\t", "x.\\t", true},          // so is the backslash
        {"*.t", "x.\\t", false},
        {"*.\xe8\xa1\xa8", "a.\xe8\xa1\xa8", true},
        {"*a*b*c", "xaxbxbxc", true},
        {"*a*b*c", "xaxbxbx", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WildcardPattern(c.pattern).matches(c.name), c.matches)
            << "pattern " << c.pattern << ", name " << c.name;
    }
}

// Other letters fold where the file system folds them (Windows), and nowhere else.
TEST(WildcardPattern, FoldsOtherLettersAsTheFileSystemDoes)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool wherePlatformFolds; // the answer on Windows
        bool elsewhere;
    };
    const Case cases[] = {
        {"*.\xef\xbd\x94\xef\xbd\x98\xef\xbd\x94", "\xe3\x83\xa1\xe3\x83\xa2.\xef\xbc\xb4\xef\xbc\xb8\xef\xbc\xb4", true,
         false}, // *.ｔｘｔ, メモ.ＴＸＴ
        {"*.\xef\xbd\x94\xef\xbd\x98\xef\xbd\x94", "a.\xef\xbd\x94\xef\xbd\x98\xef\xbd\x94", true, true},
        {"*.\xef\xbd\x94\xef\xbd\x98\xef\xbd\x94", "a.txt", false, false}, // full-width is not ASCII
        {"*.txt", "a.\xef\xbc\xb4\xef\xbc\xb8\xef\xbc\xb4", false, false},
        {"*.txt", "\xe3\x83\xa1\xe3\x83\xa2.TXT", true, true},                         // メモ.TXT
        {"*.\xc3\xa9", "a.\xc3\x89", true, false},                                      // *.é, a.É
        {"*.\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb", "x.\xd0\xa4\xd0\x90\xd0\x99\xd0\x9b", true, false}, // файл, ФАЙЛ
        {"*.\xce\xb1\xce\xb2\xce\xb3", "x.\xce\x91\xce\x92\xce\x93", true, false},             // αβγ, ΑΒΓ
        {"*.\xc3\x9f", "a.SS", false, false},                                            // ß is no SS
        {"*.\xc3\x9f", "a.\xc3\x9f", true, true},
        {"*.\xef\xbd\x94", "\xef\xbc\xb4.\xef\xbc\xb4", true, false},                    // the tail alone decides
        {"*.?\xef\xbd\x98t", "a.\xce\x91\xef\xbc\xb8T", true, false},                    // ? is one folded character
        {"*\xef\xbd\x94*", "a\xef\xbc\xb4" "b", true, false},
        {"\xd0\xb0*", "\xd0\x90.txt", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WildcardPattern(c.pattern).matches(c.name),
                  NameCase::kFoldsBeyondAscii ? c.wherePlatformFolds : c.elsewhere)
            << "pattern " << c.pattern << ", name " << c.name;
    }
}

} // namespace
} // namespace kolvane
