// The folder choice on any platform: what the browser's answer does to the
// folder text, the flag and the list, also when the window changes meanwhile.
#include "folder/FolderChoice.h"

#include "platform/files/PathStyle.h"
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

class FolderChoiceTest : public ChoiceFolder {};

TEST_F(FolderChoiceTest, ExtensionChangedWhileTheBrowserIsOpenCounts)
{
    FakeShell shell;
    FakePackWindow window;
    shell.answers = {FakeShell::confirmItem(temp_.path(), "d")};
    // Runs during the dialog, after the click but before the list is built. The expected c.md
    // appears only if the extension is read once the browser has answered.
    shell.whileOpen = [&] { window.extension = "md"; };
    FolderChoice(shell).FolSet_Click(window);
    EXPECT_EQ(window.state.fileList.names(), std::vector<std::string>{"c.md"});
}

TEST_F(FolderChoiceTest, WindowClosedWhileTheBrowserIsOpenAppliesNothing)
{
    const std::string before = temp_.folderText();
    for (const FakeShell::Answer& answer :
         {FakeShell::confirmItem("/srv", "srv"), FakeShell::cancel(),
          FakeShell::confirmItem("", "コンピュータ")}) {
        SCOPED_TRACE(answer.path + "|" + answer.displayName);
        FakeShell shell;
        // Starting from a chosen folder gives each answer something to change: "/srv" would
        // replace the text, an empty path would reset it and clear intFolderSet, and even a cancel
        // would refresh the list.
        FakePackWindow window(before);
        shell.answers = {answer};
        // The stop flag is raised only while the dialog is open, so a check made before opening it
        // would miss this.
        shell.whileOpen = [&] { window.stop = true; };
        FolderChoice(shell).FolSet_Click(window);
        EXPECT_EQ(window.folder, before);
        // Counts writes as well as comparing text, so putting the same folder back would also
        // fail.
        EXPECT_EQ(window.folderWrites, 0);
        EXPECT_EQ(window.state.intFolderSet, 1);
        EXPECT_FALSE(window.listShown);
        EXPECT_EQ(window.refreshes, 0);
        // Leaving early because the window closed must still free the item lists.
        EXPECT_TRUE(shell.live.empty());
    }
}

TEST_F(FolderChoiceTest, UnreadableFolderIsToldAndStillCounts)
{
    FakeShell shell;
    FakePackWindow window;
    // Only a name under the temporary folder; nothing is created there, so listing it fails.
    const std::string missing = temp_.file("missing");
    shell.answers = {FakeShell::confirmItem(missing, "missing")};
    FolderChoice(shell).FolSet_Click(window);
    // The closing separator is added even though the folder cannot be opened.
    EXPECT_EQ(window.folder, missing + PathStyle::kSeparator);
    EXPECT_TRUE(window.state.fileList.names().empty());
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0],
              "フォルダを開けません: " + missing + PathStyle::kSeparator + "\nファイルまたはフォルダが見つかりません");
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
    // A cancel hands back the received text as it is, closing separator included, while a
    // confirmed location without a path gives an empty text. With an empty text received, as in
    // the last row, the two results are the same.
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
