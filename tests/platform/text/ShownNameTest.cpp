/*
 * Runs one table of texts through both display forms, for a terminal and for a window, and
 * compares the exact results. The same table then feeds a check that the output is valid UTF-8 and
 * that different texts keep different terminal forms.
 */
#include "platform/text/ShownName.h"

#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kolvane {
namespace {

struct Case {
    const char* name;
    std::string text;
    std::string terminal; // forTerminal with the backslash escaped
    // Control bytes below 0x20 become the picture at U+2400 plus the byte, so 1B gives U+241B, and
    // DEL gives U+2421. Backslashes stay single, so this form can be ambiguous.
    std::string window;
};

const Case kCases[] = {
    {"plain", "a.txt", "a.txt", "a.txt"},
    {"Japanese", "日本語.txt", "日本語.txt", "日本語.txt"},
    {"four-byte character", "😀.txt", "😀.txt", "😀.txt"},
    {"title change", "t\x1b]0;owned\x07.txt", "t\\x1b]0;owned\\x07.txt", "t\u241b]0;owned\u2407.txt"},
    {"line break and CR", "a\nb\rc", "a\\x0ab\\x0dc", "a\u240ab\u240dc"},
    {"tab and NUL-free C0 start", std::string("\x01\t", 2), "\\x01\\x09", "\u2401\u2409"},
    {"DEL", "a\x7f", "a\\x7f", "a\u2421"},
    {"C1 CSI", "k\xc2\x9b" "2J", "k\\xc2\\x9b2J", "k\\xc2\\x9b2J"},
    {"C1 NEL", "nel\xc2\x85.txt", "nel\\xc2\\x85.txt", "nel\\xc2\\x85.txt"},
    {"U+00A0 is no control", "\xc2\xa0", "\xc2\xa0", "\xc2\xa0"},
    {"Shift_JIS", "\x95\x5c\x8e\xa6", "\\x95\\\\\\x8e\\xa6", "\\x95\\\\x8e\\xa6"},
    {"Latin-1", "caf\xe9", "caf\\xe9", "caf\\xe9"},
    {"surrogate in UTF-8", "\xed\xa0\x80", "\\xed\\xa0\\x80", "\\xed\\xa0\\x80"},
    {"lone C2 at the end", "a\xc2", "a\\xc2", "a\\xc2"},
    {"backslash", "a\\x41", "a\\\\x41", "a\\x41"},
};

TEST(ShownName, EachFormShowsWhatCouldActOrHide)
{
    for (const Case& c : kCases) {
        EXPECT_EQ(ShownName::forTerminal(c.text, ShownName::Backslash::Escaped), c.terminal) << c.name;
        EXPECT_EQ(ShownName::forWindow(c.text), c.window) << c.name;
    }
}

TEST(ShownName, BackslashAsItIsWhereItIsTheSeparator)
{
    // The separators stay single while the ESC byte is still escaped.
    EXPECT_EQ(ShownName::forTerminal("C:\\メモ\\a\x1b.txt", ShownName::Backslash::AsIs), "C:\\メモ\\a\\x1b.txt");
}

TEST(ShownName, ResultsAreUtf8AndTerminalFormsOfDistinctTextsDistinct)
{
    std::set<std::string> texts;
    std::set<std::string> terminal;
    for (const Case& c : kCases) {
        EXPECT_TRUE(Utf8::isValid(ShownName::forTerminal(c.text, ShownName::Backslash::Escaped))) << c.name;
        EXPECT_TRUE(Utf8::isValid(ShownName::forWindow(c.text))) << c.name;
        // A text that reads like an escape and the bytes it names stay apart.
        texts.insert(c.text);
        // The expected output serves as input too: byte 7F gives \x7f, while the typed text \x7f
        // must give \\x7f.
        texts.insert(c.terminal);
    }
    for (const std::string& text : texts)
        terminal.insert(ShownName::forTerminal(text, ShownName::Backslash::Escaped));
    // Equal sizes mean that no two texts collided. Counting the set matters because plain names
    // equal their own terminal form and are stored once.
    EXPECT_EQ(terminal.size(), texts.size());
}

} // namespace
} // namespace kolvane
