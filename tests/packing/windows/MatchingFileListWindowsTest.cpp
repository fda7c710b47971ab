// The list rules on a Windows file system: the match is made on the long name
// only (the system's own matching also takes 8.3 aliases), folders and files with
// the system attribute are left out, hidden, read-only and archive files are
// listed, and names outside the ANSI code page are listed like any other.
#include "packing/MatchingFileList.h"
#include "tests/support/windows/WindowsFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

namespace kolvane {
namespace {

using Names = std::vector<std::string>;

struct ListCase {
    const char* name; // the test's name
    std::string extension;
    Names listed;
};

// Named in the test's name already; printed by name too.
void PrintTo(const ListCase& c, std::ostream* out)
{
    *out << c.name;
}

const Names kAllTxt = {"a.txt", "arc.txt", "B.TXT", "hid.txt", "ro.txt", "\xe3\x82\xbd.txt" /* ソ */,
                       "\xe8\xa1\xa8.txt" /* 表 */, "\xf0\x9f\x98\x80.txt" /* an emoji, not in CP932 */};

class MatchingFileListWindows : public testing::TestWithParam<ListCase> {
protected:
    void SetUp() override
    {
        for (const char* name : {"a.txt", "B.TXT", "e.txtx", "page.html", "notes.txt.bak", "sys.txt", "hid.txt",
                                 "ro.txt", "arc.txt", "\xe3\x82\xbd.txt", "\xe8\xa1\xa8.txt",
                                 "\xf0\x9f\x98\x80.txt"})
            dir_.write(name, "x");
        dir_.makeFolder("sub.txt");
        dir_.makeFolder("sub.htm");
        ASSERT_TRUE(setAttributes(dir_.file("sys.txt"), FILE_ATTRIBUTE_SYSTEM)) << "system attribute not kept";
        ASSERT_TRUE(setAttributes(dir_.file("hid.txt"), FILE_ATTRIBUTE_HIDDEN));
        ASSERT_TRUE(setAttributes(dir_.file("ro.txt"), FILE_ATTRIBUTE_READONLY));
        ASSERT_TRUE(setAttributes(dir_.file("arc.txt"), FILE_ATTRIBUTE_ARCHIVE));
    }

    TempFolder dir_;
};

TEST_P(MatchingFileListWindows, ListsByTheLongNameAndTheAttributes)
{
    const ListCase& c = GetParam();
    MatchingFileList list;
    const ListRefresh result = list.refresh(dir_.folderText(), c.extension);
    ASSERT_TRUE(result.ok()) << result.failure.reason;
    EXPECT_EQ(list.names(), c.listed);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, MatchingFileListWindows,
    testing::Values(ListCase{"txt", "txt", kAllTxt},
                    ListCase{"TXT", "TXT", kAllTxt},
                    ListCase{"htm_never_takes_html", "htm", {}},
                    ListCase{"txtx", "txtx", {"e.txtx"}},
                    ListCase{"html", "html", {"page.html"}},
                    ListCase{"bak", "bak", {"notes.txt.bak"}}),
    [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// Letters NTFS folds beyond ASCII (full-width, Greek, Cyrillic) are matched as
// it folds them; ß and full-width against ASCII stay apart.
TEST(MatchingFileListWindowsFolders, MatchesWithLettersFoldedAsNtfsFoldsThem)
{
    TempFolder dir;
    for (const char* name : {"\xe3\x83\xa1\xe3\x83\xa2.\xef\xbc\xb4\xef\xbc\xb8\xef\xbc\xb4" /* メモ.ＴＸＴ */,
                             "a.\xef\xbd\x94\xef\xbd\x98\xef\xbd\x94" /* a.ｔｘｔ */, "b.txt", "c.\xef\xbc\xb4xT" /* c.ＴxT */,
                             "d.\xef\xbc\xb4\xef\xbc\xb8\xef\xbc\xb4x", "e.\xce\xb1\xce\xb2\xce\xb3" /* e.αβγ */,
                             "f.\xd0\xa4\xd0\x90\xd0\x99\xd0\x9b" /* f.ФАЙЛ */, "g.ss", "h.\xc3\x9f" /* h.ß */})
        dir.write(name, "x");
    const struct {
        std::string extension;
        Names listed;
    } cases[] = {
        {"\xef\xbd\x94\xef\xbd\x98\xef\xbd\x94", {"a.\xef\xbd\x94\xef\xbd\x98\xef\xbd\x94", "\xe3\x83\xa1\xe3\x83\xa2.\xef\xbc\xb4\xef\xbc\xb8\xef\xbc\xb4"}},
        {"\xef\xbc\xb4\xef\xbd\x98\xef\xbc\xb4", {"a.\xef\xbd\x94\xef\xbd\x98\xef\xbd\x94", "\xe3\x83\xa1\xe3\x83\xa2.\xef\xbc\xb4\xef\xbc\xb8\xef\xbc\xb4"}},
        {"txt", {"b.txt"}},
        {"\xef\xbd\x94xt", {"c.\xef\xbc\xb4xT"}},
        {"\xce\x91\xce\x92\xce\x93", {"e.\xce\xb1\xce\xb2\xce\xb3"}},
        {"\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb", {"f.\xd0\xa4\xd0\x90\xd0\x99\xd0\x9b"}},
        {"SS", {"g.ss"}},
        {"\xc3\x9f", {"h.\xc3\x9f"}},
    };
    for (const auto& c : cases) {
        MatchingFileList list;
        const ListRefresh result = list.refresh(dir.folderText(), c.extension);
        ASSERT_TRUE(result.ok()) << result.failure.reason;
        EXPECT_EQ(list.names(), c.listed) << c.extension;
    }
}

TEST(MatchingFileListWindowsFolders, MissingFolderGivesTheSystemsReason)
{
    TempFolder dir;
    MatchingFileList list;
    const ListRefresh result = list.refresh(dir.file("gone") + "\\", "txt");
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.failure.reason.empty());
    EXPECT_EQ(result.failure.reason.find("Windows error"), std::string::npos) << result.failure.reason;
    EXPECT_TRUE(list.names().empty());
}

// Past MAX_PATH: a folder whose path alone is longer than 260 characters.
TEST(MatchingFileListWindowsFolders, ListsAFolderBeyondMaxPath)
{
    TempFolder dir;
    std::string deep = dir.path();
    while (deep.size() < 300) {
        deep += "\\" + std::string(40, 'd');
        ASSERT_TRUE(CreateDirectoryW(longForm(deep).c_str(), nullptr)) << GetLastError();
    }
    const std::string file = deep + "\\long.txt";
    HANDLE handle = CreateFileW(longForm(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    CloseHandle(handle);
    MatchingFileList list;
    const ListRefresh result = list.refresh(deep + "\\", "txt");
    ASSERT_TRUE(result.ok()) << result.failure.reason;
    EXPECT_EQ(list.names(), Names{"long.txt"});
}

} // namespace
} // namespace kolvane
