#include "folder/FolderChoice.h"

#include "FakeShell.h"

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

class FakeWindow : public PackWindow {
public:
    std::string folder;
    std::string extension = "txt";
    PackState state;
    bool listShown = false;
    int refreshes = 0;
    std::string lastListedFolder; // the folder text at the last refresh
    int folderWrites = 0;
    bool cancel = false;
    std::vector<std::string> messages;

    std::string folderText() const override { return folder; }
    void setFolderText(const std::string& text) override
    {
        folder = text;
        ++folderWrites;
    }
    std::string extensionText() const override { return extension; }
    PackState& packState() override { return state; }
    void showFileList() override { listShown = true; }
    void fileListRefreshed() override
    {
        EXPECT_TRUE(listShown) << "list refreshed before it was shown";
        ++refreshes;
        lastListedFolder = folder;
    }
    void selectFileListEntry(std::size_t) override {}
    void setBusyCursor(bool) override {}
    void processPendingEvents() override {}
    bool cancelRequested() const override { return cancel; }
    void showMessage(const std::string& text) override { messages.push_back(text); }
};

// A real folder: a.txt, B.TXT, c.md and a subfolder named like a match.
class FolderChoiceTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "folder-choice-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        for (const char* name : {"a.txt", "B.TXT", "c.md"})
            std::ofstream(root_ / name) << "x\n";
        fs::create_directory(root_ / "sub.txt");
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
};

TEST_F(FolderChoiceTest, BrowseButton)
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
        int refreshes;
    };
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
        FakeWindow window;
        window.folder = c.startFolder;
        window.state.intFolderSet = c.startFlag;
        window.extension = c.extension;
        FolderChoice choice(shell);
        for (std::size_t i = 0; i < c.clicks.size(); ++i)
            choice.FolSet_Click(window);

        EXPECT_EQ(window.folder, c.folder);
        EXPECT_EQ(window.state.intFolderSet, c.flag);
        EXPECT_TRUE(window.listShown);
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
            EXPECT_EQ(browse.root, nullptr);
            EXPECT_EQ(browse.flags, 0u);
            EXPECT_EQ(browse.owner, WindowHandle{0});
        }
        EXPECT_TRUE(shell.itemListsAskedFor.empty());
        EXPECT_TRUE(shell.live.empty());
    }
}

TEST_F(FolderChoiceTest, ExtensionChangedWhileTheBrowserIsOpenCounts)
{
    FakeShell shell;
    FakeWindow window;
    shell.answers = {FakeShell::confirmItem(root_.string(), "d")};
    shell.whileOpen = [&] { window.extension = "md"; };
    FolderChoice(shell).FolSet_Click(window);
    EXPECT_EQ(window.state.fileList.names(), std::vector<std::string>{"c.md"});
}

TEST_F(FolderChoiceTest, WindowClosedWhileTheBrowserIsOpenAppliesNothing)
{
    const std::string before = root_.string() + "/";
    for (const FakeShell::Answer& answer :
         {FakeShell::confirmItem("/srv", "srv"), FakeShell::cancel(),
          FakeShell::confirmItem("", "コンピュータ")}) {
        SCOPED_TRACE(answer.path + "|" + answer.displayName);
        FakeShell shell;
        FakeWindow window;
        window.folder = before;
        window.state.intFolderSet = 1;
        shell.answers = {answer};
        shell.whileOpen = [&] { window.cancel = true; };
        FolderChoice(shell).FolSet_Click(window);
        EXPECT_EQ(window.folder, before);
        EXPECT_EQ(window.folderWrites, 0);
        EXPECT_EQ(window.state.intFolderSet, 1);
        EXPECT_FALSE(window.listShown);
        EXPECT_EQ(window.refreshes, 0);
        EXPECT_TRUE(shell.live.empty());
    }
}

TEST_F(FolderChoiceTest, UnreadableFolderIsToldAndStillCounts)
{
    FakeShell shell;
    FakeWindow window;
    const std::string missing = (root_ / "missing").string();
    shell.answers = {FakeShell::confirmItem(missing, "missing")};
    FolderChoice(shell).FolSet_Click(window);
    EXPECT_EQ(window.folder, missing + "/");
    EXPECT_TRUE(window.state.fileList.names().empty());
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0],
              "フォルダを開けません: " + missing + "/\nファイルまたはフォルダが見つかりません");
    // The text names a folder; the pack reports the failure when it reads it.
    EXPECT_EQ(window.state.intFolderSet, 1);
}

TEST_F(FolderChoiceTest, ChooseFolderGivesThePathOrTheTextItReceived)
{
    struct Case {
        FakeShell::Answer answer;
        std::string received;
        std::string result;
    };
    const Case cases[] = {
        {FakeShell::confirmItem("/srv/data", "data"), "/old/", "/srv/data"},
        {FakeShell::confirmItem("", "コンピュータ"), "/old/", ""},
        {FakeShell::cancel(), "/old/", "/old/"},
        {FakeShell::cancel(), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        FakeShell shell;
        shell.answers = {c.answer};
        EXPECT_EQ(FolderChoice(shell).ChooseFolder(c.received), c.result);
        EXPECT_TRUE(shell.live.empty());
    }
}

} // namespace
} // namespace kolvane
