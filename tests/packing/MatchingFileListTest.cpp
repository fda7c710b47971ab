// The list rules on any platform's files: the match, the order of the names,
// a fresh read at each refresh, and what the refresh button tells.
#include "packing/MatchingFileList.h"
#include "packing/RefreshCommand.h"
#include "platform/files/PathStyle.h"
#include "tests/support/FakePackWindow.h"
#include "tests/packing/ListedNames.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kolvane {
namespace {

using Names = std::vector<std::string>;

TEST(MatchingFileList, MatchesTheExtensionWithLetterCaseIgnored)
{
    TempFolder dir;
    // Three of these only look like matches: "txt" and "atxt" have no dot before the letters, and
    // "a.txtx" goes on past them. "notes.txt.bak" holds .txt in its middle, but only the end of a
    // name counts.
    for (const char* name : {"a.txt", "B.TXT", "c.Txt", "notes.txt.bak", "txt", "a.txtx", "atxt",
                             ".hidden.txt", "x.csv"})
        dir.write(name, "x");
    // The order folds letter case as well: by plain bytes "B.TXT" would come ahead of "a.txt".
    EXPECT_EQ(listedNames(dir, "txt"), (Names{".hidden.txt", "a.txt", "B.TXT", "c.Txt"}));
    EXPECT_EQ(listedNames(dir, "TXT"), (Names{".hidden.txt", "a.txt", "B.TXT", "c.Txt"}));
}

TEST(MatchingFileList, EveryRefreshReadsTheFolderAnew)
{
    TempFolder dir;
    dir.write("a.txt", "x");
    MatchingFileList list;
    ASSERT_TRUE(list.refresh(dir.folderText(), "txt").ok());
    EXPECT_EQ(list.names(), Names{"a.txt"});
    dir.write("b.txt", "x");
    // The same list object is refreshed again, so a.txt must come back once, not twice.
    ASSERT_TRUE(list.refresh(dir.folderText(), "txt").ok());
    EXPECT_EQ(list.names(), (Names{"a.txt", "b.txt"}));
    std::filesystem::remove(dir.file("a.txt"));
    ASSERT_TRUE(list.refresh(dir.folderText(), "txt").ok());
    EXPECT_EQ(list.names(), Names{"b.txt"});
}

TEST(MatchingFileList, EmptyFolderTextListsNothingAndReportsNothing)
{
    MatchingFileList list;
    // Empty text counts as no folder to read, not as a failure, unlike the missing folder in the
    // next test.
    const ListRefresh result = list.refresh("", "txt");
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(list.count(), 0u);
}

TEST(RefreshCommand, RefreshButtonTellsOnlyAnUnreadableFolder)
{
    TempFolder dir;
    dir.write("a.txt", "x");
    FakePackWindow window;
    window.folder = dir.folderText();

    RefreshCommand::re_select_Click(window);
    EXPECT_EQ(window.state.fileList.names(), Names{"a.txt"});
    EXPECT_EQ(window.events, std::vector<std::string>{"refreshed"});

    window.folder = dir.file("gone") + PathStyle::kSeparator;
    RefreshCommand::re_select_Click(window);
    // The list still held a.txt from the first click, so a count of 0 shows that a failed refresh
    // empties it.
    EXPECT_EQ(window.state.fileList.count(), 0u);
    // The events pile up over both clicks. The second click adds "refreshed" before "message", so
    // the window is told of the emptied list first.
    EXPECT_EQ(window.events, (std::vector<std::string>{"refreshed", "refreshed", "message"}));
    EXPECT_EQ(window.messages,
              std::vector<std::string>{"フォルダを開けません: " + dir.file("gone") + PathStyle::kSeparator +
                                       "\nファイルまたはフォルダが見つかりません"});

    window.folder.clear();
    window.messages.clear();
    RefreshCommand::re_select_Click(window);
    EXPECT_TRUE(window.messages.empty());
}

} // namespace
} // namespace kolvane
