/*
 * Runs clsBrowsFolder against FakeShell, which plays back scripted answers and records what it was
 * asked. A test sets the shell's answers and the browser's properties first, then calls
 * mShowDialog, and checks two sides: the result and texts left on the object, and the browses and
 * item lists recorded by the shell. The browser is built on the shell and works through it, so the
 * shell is declared first and outlives it. Tests that open the dialog end with expectAllReleased,
 * which ties ownership of item lists to every outcome they cover.
 */
#include "folder/clsBrowsFolder.h"

#include "tests/support/FakeShell.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace kolvane {
namespace {

// Every list the shell handed out came back once, and nothing else was freed or read.
void expectAllReleased(const FakeShell& shell)
{
    // EXPECT rather than ASSERT, so a leak does not hide a bad free or a late read, and the
    // caller's table goes on.
    EXPECT_TRUE(shell.live.empty()) << shell.live.size() << " item lists left unfreed";
    EXPECT_TRUE(shell.badFrees.empty()) << "freed a list the shell did not hand out";
    EXPECT_TRUE(shell.badUses.empty()) << "read a list after freeing it";
}

TEST(BrowsFolder, NewObjectStartsEmpty)
{
    FakeShell shell;
    const clsBrowsFolder browser(shell);
    EXPECT_EQ(browser.pPathName(), "");
    EXPECT_EQ(browser.pDisplayName(), "");
    EXPECT_EQ(browser.pDialogTitle(), "");
    EXPECT_EQ(browser.pUseInitDir(), "");
    EXPECT_EQ(browser.pTarget(), WindowHandle{0});
    EXPECT_EQ(browser.pFlags(), 0u);
    EXPECT_EQ(browser.pInitDir(), nullptr);
    // With pUseDir false and pInitDir null, a new object browses from the top, as WhichRootCounts
    // shows for that pair.
    EXPECT_FALSE(browser.pUseDir());
}

TEST(BrowsFolder, AnswersOfTheBrowser)
{
    struct Case {
        const char* name;
        std::vector<FakeShell::Answer> answers; // one mShowDialog each, on one object
        bool result;                            // of the last call
        std::string pathName;
        std::string displayName;
    };
    const Case cases[] = {
        {"confirmed folder keeps no closing separator",
         {FakeShell::confirmItem("/home/user/notes", "notes")}, true, "/home/user/notes", "notes"},
        {"root folder keeps its separator", {FakeShell::confirmItem("/", "/")}, true, "/", "/"},
        {"location outside the file system", {FakeShell::confirmItem("", "コンピュータ")}, true, "",
         "コンピュータ"},
        {"path bytes of another encoding pass unchanged",
         {FakeShell::confirmItem("/data/\x82\xa0\xff", "\x82\xa0\xff")}, true, "/data/\x82\xa0\xff",
         "\x82\xa0\xff"},
        {"cancel", {FakeShell::cancel()}, false, "", ""},
        {"cancel after a folder clears both answers",
         {FakeShell::confirmItem("/home/user/notes", "notes"), FakeShell::cancel()}, false, "", ""},
        {"second folder replaces the first",
         {FakeShell::confirmItem("/home/user/long-name", "long-name"),
          FakeShell::confirmItem("/srv", "srv")},
         true, "/srv", "srv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a new shell and object, but the calls within a row share them. That is how
        // a two-answer row shows what the second call does to values left by the first.
        FakeShell shell;
        shell.answers = c.answers;
        clsBrowsFolder browser(shell);
        // Only the last call's value survives the loop: a confirm followed by a cancel gives true,
        // then false.
        bool result = false;
        for (std::size_t i = 0; i < c.answers.size(); ++i)
            result = browser.mShowDialog();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(browser.pPathName(), c.pathName);
        EXPECT_EQ(browser.pDisplayName(), c.displayName);
        ASSERT_EQ(shell.browses.size(), c.answers.size());
        // A second call could meet the first one's text in a reused buffer, so each browse is
        // checked, not just the last.
        for (const FakeShell::Browse& browse : shell.browses)
            EXPECT_TRUE(browse.displayNameBufferBlank) << "display-name buffer not fresh NULs";
        expectAllReleased(shell);
    }
}

TEST(BrowsFolder, WhichRootCounts)
{
    int callerItem = 0; // an item list the caller owns; the shell never made it
    ItemList callersRoot = &callerItem;

    struct Case {
        const char* name;
        bool useDir;
        std::string useInitDir;
        bool withCallersRoot;
        bool shellCanMakeIt;
        // Empty means the shell must not be asked at all, as when pUseDir is false or the path is
        // empty.
        std::vector<std::string> askedFor;     // paths given to SHSimpleIDListFromPath
        // Callers expects the very pointer given to pInitDir, Made the list the shell built from
        // the path, and Top a null root.
        enum { Callers, Made, Top } root;
    };
    const Case cases[] = {
        {"pInitDir counts, the path is ignored", false, "/srv/data", true, true, {}, Case::Callers},
        {"pInitDir 0 is the top", false, "/srv/data", false, true, {}, Case::Top},
        {"the path counts", true, "/srv/data", true, true, {"/srv/data"}, Case::Made},
        {"an empty path is the top whatever pInitDir holds", true, "", true, true, {}, Case::Top},
        {"a path without an item list is the top", true, "/gone", true, false, {"/gone"},
         Case::Top},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeShell shell;
        // A path that yields no item list is not a failure: "/gone" is asked for once, the root
        // falls back to null, and the dialog still opens and returns the confirmed folder.
        if (!c.shellCanMakeIt)
            shell.pathsWithoutItem.insert(c.useInitDir);
        shell.answers = {FakeShell::confirmItem("/srv/data/sub", "sub")};
        clsBrowsFolder browser(shell);
        browser.pUseDir(c.useDir);
        browser.pUseInitDir(c.useInitDir);
        browser.pInitDir(c.withCallersRoot ? callersRoot : nullptr);

        EXPECT_TRUE(browser.mShowDialog());
        EXPECT_EQ(browser.pPathName(), "/srv/data/sub");
        EXPECT_EQ(shell.itemListsAskedFor, c.askedFor);
        // ASSERT, because the next line indexes the first browse.
        ASSERT_EQ(shell.browses.size(), 1u);
        const FakeShell::Browse& browse = shell.browses[0];
        switch (c.root) {
        case Case::Callers:
            EXPECT_EQ(browse.root, callersRoot);
            break;
        case Case::Made:
            ASSERT_EQ(shell.madeRoots.size(), 1u);
            EXPECT_EQ(browse.root, shell.madeRoots[0]);
            break;
        case Case::Top:
            EXPECT_EQ(browse.root, nullptr);
            break;
        }
        EXPECT_TRUE(browse.rootUsable) << "root freed before the browser ran";
        EXPECT_EQ(browser.pUseInitDir(), c.useInitDir);
        // The list made from the path must not end up in pInitDir: it is freed by the end of the
        // call, and the property would be left pointing at it.
        EXPECT_EQ(browser.pInitDir(), c.withCallersRoot ? callersRoot : nullptr);
        expectAllReleased(shell); // the caller's item is not the shell's: a free of it shows here
    }
}

TEST(BrowsFolder, RequestReachesTheShellUnchanged)
{
    FakeShell shell;
    clsBrowsFolder browser(shell);
    // Needs more than 32 bits, so a handle narrowed on the way would arrive as 0x12345678 and fail
    // the comparison.
    const auto owner = static_cast<WindowHandle>(0x7f00'1234'5678ULL);
    browser.pTarget(owner);
    // The top bit is set, so the value does not fit a signed 32-bit integer and must travel as
    // unsigned.
    browser.pFlags(0x8000'0041u);
    browser.pDialogTitle("パックするフォルダを選択");
    EXPECT_EQ(browser.pTarget(), owner);
    EXPECT_EQ(browser.pFlags(), 0x8000'0041u);

    // No answer is scripted, so both calls return false, yet each request is still recorded for
    // the checks below.
    EXPECT_FALSE(browser.mShowDialog());
    EXPECT_FALSE(browser.mShowDialog()); // properties keep their values between calls
    ASSERT_EQ(shell.browses.size(), 2u);
    for (const FakeShell::Browse& browse : shell.browses) {
        EXPECT_EQ(browse.owner, owner);
        EXPECT_EQ(browse.flags, 0x8000'0041u);
        EXPECT_EQ(browse.title, "パックするフォルダを選択");
        EXPECT_EQ(browse.root, nullptr);
    }
    expectAllReleased(shell);
}

} // namespace
} // namespace kolvane
