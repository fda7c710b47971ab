#include "packing/WildcardPattern.h"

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
        {"*.\xc3\xa9", "a.\xc3\x89", false}, // only ASCII letters fold
        {"*a*b*c", "xaxbxbxc", true},
        {"*a*b*c", "xaxbxbx", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WildcardPattern(c.pattern).matches(c.name), c.matches)
            << "pattern " << c.pattern << ", name " << c.name;
    }
}

} // namespace
} // namespace kolvane
