// The list rules on POSIX file systems: names that differ only in letter case,
// links, FIFOs, names holding "\" or "*", the system's reasons, and a count
// beyond 16 bits.
#include "packing/MatchingFileList.h"
#include "tests/packing/ListedNames.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kolvane {
namespace {

using Names = std::vector<std::string>;

TEST(MatchingFileListPosix, OrdersByNameWithAsciiCaseIgnoredThenByBytes)
{
    TempFolder dir;
    for (const char* name : {"c.txt", "b.txt", "B.txt", "a.txt", "aB.txt", "a_.txt", "a.txt.txt", "10.txt",
                             "\xe3\x81\x82.txt"})
        dir.write(name, "x");
    // '_' (0x5F) sorts before the letter b (0x62), so case is folded to lower case;
    // B.txt and b.txt differ only in case and go by their bytes.
    EXPECT_EQ(listedNames(dir, "txt"), (Names{"10.txt", "a.txt", "a.txt.txt", "a_.txt", "aB.txt", "B.txt",
                                         "b.txt", "c.txt", "\xe3\x81\x82.txt"}));

    // Names alike in their first sixteen bytes, letter case aside, are told apart
    // by the rest just the same.
    TempFolder alike;
    for (const char* name : {"report-2026-12-20.txt", "Report-2026-12-20-b.txt", "report-2026-12-20-A.txt",
                             "REPORT-2026-12-20-a.txt", "report-2026-12-2.txt"})
        alike.write(name, "x");
    EXPECT_EQ(listedNames(alike, "txt"), (Names{"report-2026-12-2.txt", "REPORT-2026-12-20-a.txt",
                                           "report-2026-12-20-A.txt", "Report-2026-12-20-b.txt",
                                           "report-2026-12-20.txt"}));
}

// Folders often list their files in the order they were made (tmpfs newest first),
// so the files are made in name order, in reverse and nearly in order: each order
// must come out sorted, names alike in their first sixteen bytes included.
TEST(MatchingFileListPosix, OrdersTheNamesWhateverOrderTheyWereMadeIn)
{
    const Names sorted = {"a.txt", "B.txt", "b.txt", "report-2026-12-20-A.txt", "report-2026-12-20-b.txt",
                          "report-2026-12-20.txt", "z.txt"};
    Names reversed(sorted.rbegin(), sorted.rend());
    Names nearly = sorted;
    std::swap(nearly[2], nearly[3]);
    for (const Names& made : {sorted, reversed, nearly}) {
        TempFolder dir;
        for (const std::string& name : made)
            dir.write(name, "x");
        EXPECT_EQ(listedNames(dir, "txt"), sorted) << "made as " << testing::PrintToString(made);
    }
}

TEST(MatchingFileListPosix, ListsRegularFilesOnlyWithLinksFollowed)
{
    TempFolder dir;
    namespace fs = std::filesystem;
    dir.write("plain.txt", "x");
    fs::create_directory(dir.file("folder.txt"));
    fs::create_symlink("plain.txt", dir.file("link.txt"));
    fs::create_symlink("missing.txt.bak", dir.file("dangling.txt"));
    fs::create_directory_symlink("folder.txt", dir.file("folderlink.txt"));
    ASSERT_EQ(::mkfifo(dir.file("pipe.txt").c_str(), 0600), 0);
    EXPECT_EQ(listedNames(dir, "txt"), (Names{"link.txt", "plain.txt"}));
}

TEST(MatchingFileListPosix, OnlyStarAndQuestionMarkAreWildcards)
{
    TempFolder dir;
    for (const char* name : {"a.txt", "a.tat", "a.t", "x.[ab]", "x.a", "x.b", "y.a\\b", "y.ab", "z.a*b"})
        dir.write(name, "x");
    struct Case {
        const char* extension;
        Names expected;
    };
    const std::vector<Case> cases = {
        {"t?t", {"a.tat", "a.txt"}},
        {"t*", {"a.t", "a.tat", "a.txt"}},
        {"*", {"a.t", "a.tat", "a.txt", "x.[ab]", "x.a", "x.b", "y.a\\b", "y.ab", "z.a*b"}},
        {"[ab]", {"x.[ab]"}},
        {"[AB]", {"x.[ab]"}},
        {"a\\b", {"y.a\\b"}},
        {"a[", {}},
        {"a*b", {"y.a\\b", "y.ab", "z.a*b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listedNames(dir, c.extension), c.expected) << "extension " << c.extension;
}

TEST(MatchingFileListPosix, UnreadableFolderGivesAnEmptyListAndTheReason)
{
    TempFolder dir;
    dir.write("a.txt", "x");
    dir.write("plain", "x");
    MatchingFileList list;
    ASSERT_TRUE(list.refresh(dir.folderText(), "txt").ok());
    ASSERT_EQ(list.count(), 1u);

    ListRefresh missing = list.refresh(dir.file("gone") + "/", "txt");
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.failure.reason, "No such file or directory");
    EXPECT_EQ(list.count(), 0u);

    ListRefresh notFolder = list.refresh(dir.file("plain") + "/", "txt");
    EXPECT_FALSE(notFolder.ok());
    EXPECT_EQ(notFolder.failure.reason, "Not a directory");

    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(dir.path().c_str(), 0300), 0);
        ListRefresh denied = list.refresh(dir.folderText(), "txt");
        EXPECT_FALSE(denied.ok());
        EXPECT_EQ(denied.failure.reason, "Permission denied");
    }
}

std::string numbered(int number)
{
    std::string name = "f";
    name.append(std::to_string(number)).append(".txt");
    return name;
}

// Platform-free, yet POSIX only: under Wine each file made costs a look through
// the whole folder, and these 33,000 take six minutes.
TEST(MatchingFileListPosix, HasNoCapOnTheCount)
{
    TempFolder dir;
    const int count = 33000; // beyond a 16-bit signed count
    for (int i = 0; i < count; ++i)
        dir.write(numbered(100000 + i), "");
    const Names names = listedNames(dir, "txt");
    ASSERT_EQ(names.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(names.front(), "f100000.txt");
    EXPECT_EQ(names.back(), numbered(100000 + count - 1));
}

} // namespace
} // namespace kolvane
