#include "packing/ExtensionText.h"
#include "packing/FolderText.h"
#include "packing/NameDigest.h"
#include "packing/PackJournal.h"
#include "packing/PackOperation.h"
#include "platform/files/PathStyle.h"
#include "tests/support/FakePackWindow.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace kolvane {
namespace {

using Names = std::vector<std::string>;

TEST(NameDigest, GivesTheStandardDigests)
{
    EXPECT_EQ(NameDigest::hexOf("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(NameDigest::hexOf(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // 56 bytes needs a second padding block, 1000 bytes runs many blocks.
    EXPECT_EQ(NameDigest::hexOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(NameDigest::hexOf(std::string(1000, 'a')),
              "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

// Every extension whose output name is a valid name has a journal name that is
// one too, and no two extensions share one unless their outputs are one file.
TEST(PackJournal, EveryNameFitsTheNameLimitAndStaysItsOwn)
{
    const Names extensions = {std::string(247, 'a'), std::string(246, 'a') + "b", std::string(239, 'x'),
                              std::string(240, 'x'), std::string(80, '.'), std::string(81, '.'),
                              std::string(82, '%'), std::string(247, '%'), "txt", std::string(200, 'A'),
                              std::string(200, 'a'), std::string(100, '.') + "~"};
    std::set<std::string> names;
    for (const std::string& extension : extensions) {
        const std::string name = PackJournal::nameFor(extension);
        EXPECT_LE(name.size(), PackJournal::kNameLimit) << extension;
        EXPECT_TRUE(PackJournal::isJournalName(name)) << name;
        names.insert(name);
    }
    // "AAA…" and "aaa…" name one output where names fold case.
    EXPECT_EQ(names.size(), PathStyle::kNamesFoldCase ? extensions.size() - 1 : extensions.size());
    // The escaped form is kept while it fits, so names of today's journals stay.
    EXPECT_EQ(PackJournal::nameFor(std::string(239, 'x')), "alldata-journal-" + std::string(239, 'x'));
    EXPECT_EQ(PackJournal::nameFor(std::string(240, 'x')),
              "alldata-journal-~" + NameDigest::hexOf(std::string(240, 'x')));
}

// Extensions the file system takes for one name have one output and so one
// journal; all others keep theirs apart.
TEST(PackJournal, ExtensionsOfOneOutputShareOneJournalName)
{
    struct Case {
        const char* a;
        const char* b;
        bool oneWhereNamesFold; // one output on Windows
    };
    const Case cases[] = {
        {"txt", "TXT", true},
        {"\xef\xbd\x94\xef\xbd\x98\xef\xbd\x94", "\xef\xbc\xb4\xef\xbc\xb8\xef\xbc\xb4", true}, // ｔｘｔ, ＴＸＴ
        {"\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb", "\xd0\xa4\xd0\x90\xd0\x99\xd0\x9b", true},         // файл, ФАЙЛ
        {"\xce\xb1\xce\xb2\xce\xb3", "\xce\x91\xce\x92\xce\x93", true},                         // αβγ, ΑΒΓ
        {"tar.\xc3\xa9", "TAR.\xc3\x89", true},                                                 // tar.é, TAR.É
        {"\xc3\x9f", "ss", false},                                                                // ß is no SS
        {"\xef\xbd\x94\xef\xbd\x98\xef\xbd\x94", "txt", false},                                 // full-width is not ASCII
        {"x~", "X%7e", false},
    };
    for (const Case& c : cases) {
        const bool one = c.oneWhereNamesFold && PathStyle::kNamesFoldCase;
        EXPECT_EQ(PackJournal::nameFor(c.a) == PackJournal::nameFor(c.b), one) << c.a << " / " << c.b;
        EXPECT_EQ(PackJournal::sameName(std::string("alldata.") + c.a, std::string("alldata.") + c.b), one)
            << c.a << " / " << c.b;
        // Past the name limit the digest is taken of the folded extension too.
        const std::string padding(240, 'p');
        EXPECT_EQ(PackJournal::nameFor(padding + c.a) == PackJournal::nameFor(padding + c.b), one) << c.a;
    }
    // ASCII letters stay in lower case, as the journals already made are named.
    EXPECT_EQ(PackJournal::nameFor("TXT"), PathStyle::kNamesFoldCase ? "alldata-journal-txt" : "alldata-journal-TXT");
}

// Packs whose escaped journal name would pass the name limit still pack.
TEST(PackJournal, ExtensionsWithLongEscapedNamesPack)
{
    Names extensions = {std::string(247, 'e'), std::string(82, '%')};
    // Windows drops the dots that end a name.
    if (PathStyle::kSeparator == '/')
        extensions.push_back(std::string(80, '.'));
    for (const std::string& extension : extensions) {
        TempFolder dir;
        dir.write("x." + extension, "a\r\n");
        FakePackWindow window;
        window.folder = dir.folderText();
        window.extension = extension;
        window.state.intFolderSet = 1;
        EXPECT_EQ(PackOperation::run(window), PackOutcome::Done) << (window.messages.empty() ? "" : window.messages[0]);
        EXPECT_EQ(dir.read("alldata." + extension), "a\r\n") << extension.size();
        EXPECT_FALSE(dir.exists(PackJournal::nameFor(extension)));
    }
}

TEST(ExtensionText, RefusesEveryControlCharacterAndKeepsOtherText)
{
    const Names refused = {"a\tb", std::string("a\0b", 3), "a\x7f", "\xc2\x85", "t\xc2\x80x", "\xc2\x9f",
                           "a/b", "a\\b", "a:b", "a*", "a?", "\"", "<", ">", "|"};
    for (const std::string& text : refused)
        EXPECT_TRUE(ExtensionText::hasForbiddenCharacter(text)) << text;
    // U+00A0 and later are letters of names; Shift_JIS bytes that
    // are not UTF-8 hold no C1 control.
    const Names kept = {"txt", "tar.gz", "\xc2\xa0", "テキスト", "\x83\x65\x83\x4c", "a b", "%"};
    for (const std::string& text : kept)
        EXPECT_FALSE(ExtensionText::hasForbiddenCharacter(text)) << text;
    // No Windows program could open an output whose name ends in a dot or a space.
    for (const std::string_view text : {"txt.", "txt ", "."})
        EXPECT_EQ(ExtensionText::hasForbiddenCharacter(text), PathStyle::kNoTrailingDotOrSpace) << text;
}

TEST(FolderText, TheRootInAnySpellingMeansNoFolder)
{
    const std::string s(1, PathStyle::kSeparator);
    Names root = {s};
    // Other spellings of the root of a POSIX system (on Windows "\\" starts a network name).
    if (s == "/")
        root.insert(root.end(), {"/./", "/././", "//", "///", "/tmp/../", "/tmp/..//"});
    for (const std::string& text : root) {
        EXPECT_TRUE(FolderText::meansNoFolder(text)) << text;
        FakePackWindow window;
        window.folder = text;
        window.extension = "kolvane-none";
        window.state.intFolderSet = 1;
        EXPECT_EQ(PackOperation::run(window), PackOutcome::NoFolder) << text;
        EXPECT_EQ(window.messages, Names{"正式なフォルダを選んで下さい"});
    }
    TempFolder dir;
    dir.makeFolder("sub");
    EXPECT_FALSE(FolderText::meansNoFolder(dir.folderText()));
    EXPECT_FALSE(FolderText::meansNoFolder(dir.folderText() + "sub" + s + ".." + s));
    EXPECT_FALSE(FolderText::meansNoFolder(dir.folderText() + "missing" + s));
    EXPECT_FALSE(FolderText::meansNoFolder(""));
    // The root the placeholder leads to, named with its drive (C:\ when the
    // current drive is C:), is a folder the user chose.
    const std::filesystem::path drive = std::filesystem::current_path().root_name();
    if (!drive.empty()) {
        EXPECT_FALSE(FolderText::meansNoFolder(TempFolder::utf8(drive) + s)) << TempFolder::utf8(drive);
    }
}

} // namespace
} // namespace kolvane
