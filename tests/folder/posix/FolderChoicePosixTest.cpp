// The folder choice with POSIX paths: "/" is the root and the placeholder of
// no folder chosen.
#include "folder/FolderChoice.h"

#include "tests/folder/ChoiceFolder.h"
#include "tests/support/FakePackWindow.h"
#include "tests/support/FakeShell.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace kolvane {
namespace {

namespace fs = std::filesystem;

class FolderChoicePosix : public ChoiceFolder {
protected:
    // temp_ belongs to the base class and is built before this initialiser runs, so its root is
    // already known here. The files arrive later, in SetUp.
    fs::path root_ = temp_.root();
};

TEST_F(FolderChoicePosix, BrowseButton)
{
    const std::string dir = root_.string();
    using Names = std::vector<std::string>;
    // The root folder's own files are the machine's: for those rows the test checks
    // which folder was listed, not what it holds.
    const std::optional<Names> rootListing;

    struct Case {
        const char* name;
        std::string startFolder;
        std::int16_t startFlag;
        std::string extension;
        std::vector<FakeShell::Answer> clicks; // one FolSet click each
        std::string folder;
        std::int16_t flag;
        std::optional<Names> list;
        // One for each click, cancels included, because a cancelled browse also refreshes the
        // list.
        int refreshes;
    };
    // The text decides the flag: dir becomes dir + "/" with flag 1, while a result of "/" gives
    // flag 0 whether it was confirmed, came from an empty path or stood in for the empty start
    // text. The txt rows expect B.TXT too, so the extension matches in either case, and a.txt
    // comes before it although 'B' sorts below 'a' by byte value. The subfolder sub.txt matches by
    // name but is not listed.
    const Case cases[] = {
        {"first choice cancelled", "", 0, "txt", {FakeShell::cancel()}, "/", 0, rootListing, 1},
        {"folder confirmed", "", 0, "txt", {FakeShell::confirmItem(dir, "d")}, dir + "/", 1,
         Names{"a.txt", "B.TXT"}, 1},
        {"root folder confirmed reads as the placeholder", "", 0, "txt",
         {FakeShell::confirmItem("/", "/")}, "/", 0, rootListing, 1},
        {"cancel after a folder keeps it", "", 0, "txt",
         {FakeShell::confirmItem(dir, "d"), FakeShell::cancel()}, dir + "/", 1,
         Names{"a.txt", "B.TXT"}, 2},
        {"computer before any folder", "", 0, "txt", {FakeShell::confirmItem("", "コンピュータ")},
         "/", 0, rootListing, 1},
        {"computer after a folder clears the flag", "", 0, "txt",
         {FakeShell::confirmItem(dir, "d"), FakeShell::confirmItem("", "コンピュータ")}, "/", 0,
         rootListing, 2},
        {"extension typed before the browse", "", 0, "md", {FakeShell::confirmItem(dir, "d")},
         dir + "/", 1, Names{"c.md"}, 1},
        {"a path already ending in the separator gets no second one", "", 0, "txt",
         {FakeShell::confirmItem(dir + "/", "d")}, dir + "/", 1, Names{"a.txt", "B.TXT"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeShell shell;
        shell.answers = c.clicks;
        // One window and one FolderChoice serve all clicks of a row, so the second click starts
        // from the folder and flag the first one left.
        FakePackWindow window;
        window.folder = c.startFolder;
        window.state.intFolderSet = c.startFlag;
        window.extension = c.extension;
        FolderChoice choice(shell);
        for (std::size_t i = 0; i < c.clicks.size(); ++i)
            choice.FolSet_Click(window);

        EXPECT_EQ(window.folder, c.folder);
        EXPECT_EQ(window.state.intFolderSet, c.flag);
        EXPECT_TRUE(window.listShown);
        // Must stop the test here when nothing was recorded, since front() on an empty container
        // is undefined.
        ASSERT_FALSE(window.events.empty());
        EXPECT_EQ(window.events.front(), "shown") << "list refreshed before it was shown";
        // For the rows without expected names, this is what shows that the right folder was
        // listed.
        EXPECT_EQ(window.lastListedFolder, c.folder);
        if (c.list) {
            EXPECT_EQ(window.state.fileList.names(), *c.list);
        }
        EXPECT_EQ(window.refreshes, c.refreshes);
        EXPECT_TRUE(window.messages.empty());
        // Every click: a fresh browser with the same settings, rooted at the top.
        ASSERT_EQ(shell.browses.size(), c.clicks.size());
        for (const FakeShell::Browse& browse : shell.browses) {
            EXPECT_EQ(browse.title, "パックするフォルダを選択");
            // Holds for second clicks too: a folder chosen earlier does not become the root of the
            // next browse.
            EXPECT_EQ(browse.root, nullptr);
            EXPECT_EQ(browse.flags, 0u);
            EXPECT_EQ(browse.owner, WindowHandle{0});
        }
        // The folder text is not turned into an item list on any click, so pUseInitDir plays no
        // part in this choice.
        EXPECT_TRUE(shell.itemListsAskedFor.empty());
        EXPECT_TRUE(shell.live.empty());
    }
}

} // namespace
} // namespace kolvane
