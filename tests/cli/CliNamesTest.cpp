// What kolvane-pack prints where people and scripts read it: names that could
// drive a terminal, reports that cannot be printed, links planted by another user.
#include "tests/cli/CliFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kolvane::test {
namespace {

// Names a terminal must not act on: a title change, a colour, a line break,
// a C1 control in UTF-8, bytes that are not UTF-8; and plain Japanese.
const std::string kTitle = "t\x1b]0;owned\x07.txt";
const std::string kColour = "c\x1b[31m.txt";
const std::string kBreak = "line\nbreak.txt";
const std::string kC1 = "k\xc2\x9b" "2J.txt";
const std::string kBroken = "s\x82\xa0.txt";
const std::string kJapanese = "日本語.txt";

void fillNames(const fs::path& folder)
{
    for (const std::string& name : {kTitle, kColour, kBreak, kC1, kBroken, kJapanese})
        writeFile(folder / name, "x");
}

TEST(CliNames, ListShowsNamesEscapedOnATerminalAndAsTheyAreOtherwise)
{
    TempFolder temp;
    fillNames(temp.root());
    // Pack order: c, k, line, s, t, then the Japanese name (bytes above ASCII).
    const std::vector<std::string> order = {kColour, kC1, kBreak, kBroken, kTitle, kJapanese};

    RunOptions terminal;
    terminal.outputToTerminal = true;
    const RunResult shown = runPack({"--list", temp.root().string()}, terminal);
    EXPECT_EQ(shown.exitStatus, 0);
    // The terminal turns each new line into CR LF on its way out.
    EXPECT_EQ(shown.out, "c\\x1b[31m.txt\r\n"
                         "k\\xc2\\x9b2J.txt\r\n"
                         "line\\x0abreak.txt\r\n"
                         "s\\x82\\xa0.txt\r\n"
                         "t\\x1b]0;owned\\x07.txt\r\n"
                         "日本語.txt\r\n");

    const RunResult raw = runPack({"--list", temp.root().string()});
    std::string lines;
    for (const std::string& name : order)
        lines += name + "\n";
    EXPECT_EQ(raw.out, lines);

    const RunResult nul = runPack({"--list", "-z", temp.root().string()});
    std::string ended;
    for (const std::string& name : order)
        ended += name + '\0';
    EXPECT_EQ(nul.exitStatus, 0);
    EXPECT_EQ(nul.out, ended);

    // -z is for the list only.
    EXPECT_EQ(runPack({"-z", temp.root().string()}).exitStatus, 2);
}

TEST(CliNames, AFailureNamesThePathEscapedOnItsOneLine)
{
    TempFolder temp;
    const fs::path folder = temp.root() / "d\x1b[2J\nx";
    fs::create_directory(folder);
    writeFile(folder / "a.txt", "a");
    fs::create_directory(folder / "alldata.txt");
    RunOptions options;
    options.errorToTerminal = true;

    const RunResult run = runPack({folder.string()}, options);

    EXPECT_EQ(run.exitStatus, 3);
    const std::string shownFolder = temp.root().string() + "/d\\x1b[2J\\x0ax";
    EXPECT_EQ(run.err, "kolvane-pack: 出力ファイルに書き込めません: " + shownFolder + "/alldata.txt: フォルダです\r\n");
}

// The output changed, so the status says packed even when the report is lost;
// a list that never reached its reader is no success.
TEST(CliReport, AReportThatCannotBePrintedKeepsTheStatusOfWhatHappened)
{
    struct Case {
        const char* what;
        bool list;
        bool closedPipe; // else standard output is /dev/full
        int status;
        std::string errStart;
    };
    const Case cases[] = {
        {"pack, full device", false, false, 0, "kolvane-pack: 報告を出力できません (パックは完了しています): "},
        {"pack, closed pipe", false, true, 0, "kolvane-pack: 報告を出力できません (パックは完了しています): "},
        {"list, full device", true, false, 3, "kolvane-pack: 標準出力に書き出せません: "},
        {"list, closed pipe", true, true, 141, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        writeFile(temp.root() / "a.txt", "a");
        RunOptions options;
        options.outputPipeClosed = c.closedPipe;
        if (!c.closedPipe)
            options.outputPath = "/dev/full";
        std::vector<std::string> arguments{temp.root().string()};
        if (c.list)
            arguments.insert(arguments.begin(), "--list");

        const RunResult run = runPack(arguments, options);

        EXPECT_EQ(run.exitStatus, c.status);
        EXPECT_EQ(run.err.rfind(c.errStart, 0), 0u) << run.err;
        if (c.errStart.empty()) {
            EXPECT_EQ(run.err, "");
        }
        EXPECT_EQ(fs::exists(temp.root() / "alldata.txt"), !c.list);
        EXPECT_FALSE(fs::exists(temp.root() / "alldata-journal-txt"));
    }
}

// A link someone else put in a folder everyone may write to, reaching a file
// only the user running the pack can read, brings nothing in; the user's own
// links keep working.
TEST(CliLinks, ALinkIsFollowedOnlyToAFileOfItsOwnOwner)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a link to another user needs root";
    TempFolder temp;
    const fs::path shared = temp.root() / "shared";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    writeFile(temp.root() / "secret", "secret\r\n");
    fs::permissions(temp.root() / "secret", fs::perms::owner_read | fs::perms::owner_write);
    writeFile(temp.root() / "mine", "mine\r\n");
    writeFile(shared / "a.txt", "a");
    fs::create_symlink(temp.root() / "secret", shared / "zz.txt");
    ASSERT_EQ(lchown((shared / "zz.txt").c_str(), 65534, 65534), 0);
    fs::create_symlink(temp.root() / "mine", shared / "m.txt");

    const RunResult listed = runPack({"--list", shared.string()});
    EXPECT_EQ(listed.out, "a.txt\nm.txt\n");
    const RunResult run = runPack({shared.string()});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(readFile(shared / "alldata.txt"), "a\r\nmine\r\n");
}

} // namespace
} // namespace kolvane::test
