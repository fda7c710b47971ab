// kolvane-pack run as a program on real folders: exit status, both streams, and
// what is left on disk.
#include "tests/cli/CliFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace kolvane::test {
namespace {

// The report of a finished pack under ja_JP.UTF-8, the locale runPack gives every run by default.
// A run with LANG=C prints "packed" instead, so a test comparing with this must leave LANG alone.
const std::string kDone = "パック完了\n";

// a.txt, B.TXT and c.txt match "txt"; the others must be left alone.
void fillNotes(const fs::path& folder)
{
    // Callers pass either a temp root that exists already or a new folder beneath one;
    // create_directories accepts both.
    fs::create_directories(folder);
    // The contents cover the line ends a pack meets: a lone CR and a lone LF here, CR LF in a.txt,
    // and none at all in B.TXT.
    writeFile(folder / "c.txt", "x\ry\n");
    writeFile(folder / "a.txt", "1\r\n2\r\n");
    writeFile(folder / "B.TXT", "3");
    writeFile(folder / "notes.txt.bak", "bak\r\n");
    writeFile(folder / "other.csv", "csv\r\n");
    // A folder whose name matches the extension; it must be neither packed nor listed.
    fs::create_directory(folder / "sub.txt");
}
// a.txt goes in unchanged; B.TXT has no line end and gains CR LF. In c.txt the lone CR becomes CR
// LF, while the lone LF stays and does not count as a closing line end, so CR LF follows it:
// "x\ry\n" gives "x\r\ny\n\r\n".
const std::string kNotesPacked = "1\r\n2\r\n" "3\r\n" "x\r\ny\n\r\n";

TEST(CliPack, PacksTheMatchingFilesInNameOrderWhateverFormTheFolderTakes)
{
    struct Case {
        const char* what;
        std::vector<std::string> arguments; // "@" stands for the folder's absolute path
        bool runInFolder;                   // else run in its parent
    };
    // The last case gives the bare name "-notes", which could be read as a bundle of short
    // options; "--" ends the options before it.
    const Case cases[] = {
        {"absolute, no closing slash", {"@"}, false},
        {"absolute, closing slash", {"@/"}, false},
        {"absolute, extension given", {"@", "txt"}, false},
        {"relative", {"."}, true},
        {"a name like an option, after --", {"--", "-notes"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        const fs::path folder = temp.root() / "-notes";
        fillNotes(folder);
        std::vector<std::string> arguments;
        // Only a leading "@" is replaced and the rest is kept, so "@/" becomes the folder's path
        // with a closing slash.
        for (const std::string& a : c.arguments)
            arguments.push_back(a[0] == '@' ? folder.string() + a.substr(1) : a);

        RunOptions options;
        // "." has to mean the folder itself, while the bare "-notes" resolves only from its
        // parent.
        options.workingFolder = c.runInFolder ? folder : temp.root();
        const RunResult run = runPack(arguments, options);

        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.out, kDone);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(readFile(folder / "alldata.txt"), kNotesPacked);
        EXPECT_EQ(readFile(folder / "other.csv"), "csv\r\n");
        EXPECT_EQ(readFile(folder / "notes.txt.bak"), "bak\r\n");
    }
}

TEST(CliPack, RefusalsWriteNothingAndExitOne)
{
    struct Case {
        // {""} is one empty argument and is refused; an empty vector would pass no extension at
        // all and get the default.
        std::vector<std::string> extension; // after the folder; empty: the default
        std::string message;
        bool listRefusedToo; // --list lists nothing a pack would refuse to pack
    };
    // The csv2 case runs as a pack only. CliLanguageTest runs --list without a match, which exits
    // 1 as well.
    const Case cases[] = {
        {{"csv2"}, "このフォルダ内に指定の拡張子を持ったファイルが見つかりません: @/*.csv2\n", false},
        {{""}, "拡張子を入力して下さい\n", true},
        {{"t|t"}, "拡張子に使えない文字が含まれています\n", true},
        {{"a/b"}, "拡張子に使えない文字が含まれています\n", true},
        {{"*"}, "拡張子に使えない文字が含まれています\n", true},
    };
    for (const Case& c : cases) {
        for (const bool list : {false, true}) {
            if (list && !c.listRefusedToo)
                continue;
            SCOPED_TRACE(c.message + (list ? " (list)" : ""));
            TempFolder temp;
            fillNotes(temp.root());
            const auto before = snapshot(temp.root());
            std::vector<std::string> arguments{temp.root().string()};
            arguments.insert(arguments.end(), c.extension.begin(), c.extension.end());
            // Put in front, so the folder and the extension keep their places as the operands.
            if (list)
                arguments.insert(arguments.begin(), "--list");

            const RunResult run = runPack(arguments);

            EXPECT_EQ(run.exitStatus, 1);
            EXPECT_EQ(run.out, "");
            std::string message = c.message;
            if (const std::size_t at = message.find('@'); at != std::string::npos)
                message.replace(at, 1, temp.root().string());
            EXPECT_EQ(run.err, "kolvane-pack: " + message);
            EXPECT_EQ(snapshot(temp.root()), before);
        }
    }
}

TEST(CliPack, TheRootPlaceholderIsNoFolder)
{
    // The loop takes its element type from the first list, which spells it out; the two bare lists
    // then convert to it. {""} is a folder argument that is empty, which is refused with status 1,
    // unlike a missing one, which is wrong usage with status 2.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"/"}, {"--list", "/"}, {""}}) {
        SCOPED_TRACE(arguments.back() + (arguments.size() > 1 ? " (list)" : ""));
        const RunResult run = runPack(arguments);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "kolvane-pack: 正式なフォルダを選んで下さい\n");
    }
}

// Wrong usage exits 2, apart from the 1 of a refusal and the 3 of a failure on disk. Each case
// runs twice, first in the default Japanese and then with LANG=C.
TEST(CliPack, WrongUsageIsOneLineAndAPointerToTheHelp)
{
    TempFolder temp;
    fillNotes(temp.root());
    const auto before = snapshot(temp.root());
    const std::string folder = temp.root().string();
    struct Case {
        std::vector<std::string> arguments;
        std::string japanese;
        std::string english;
    };
    // In the bundle "-qx\x1b" q is accepted and x is the first unknown letter, so x alone is
    // named. Control bytes are shown as the text \x1b, and an unknown long option is quoted with
    // its "=1". A long option may be shortened while it stays unique: "--lis" is taken as --list,
    // and the message names it in full, but "--n" fits both --null and --no-progress.
    const Case cases[] = {
        {{}, "フォルダが指定されていません", "missing FOLDER"},
        {{"--list"}, "フォルダが指定されていません", "missing FOLDER"},
        {{"--bogus", folder}, "不明なオプションです: '--bogus'", "unknown option '--bogus'"},
        {{folder, "-qx\x1b"}, "不明なオプションです: '-x'", "unknown option '-x'"},
        {{"-\x1b", folder}, "不明なオプションです: '-\\x1b'", "unknown option '-\\x1b'"},
        {{"--bogus\x1b=1", folder}, "不明なオプションです: '--bogus\\x1b=1'", "unknown option '--bogus\\x1b=1'"},
        {{"--n", folder}, "オプション '--n' はあいまいです (候補: --null、--no-progress)",
         "ambiguous option '--n' (could be --null, --no-progress)"},
        {{"--lis=1", folder}, "オプション '--list' に値は指定できません", "option '--list' takes no value"},
        {{"-z", folder}, "-z は --list と共に使います", "-z needs --list"},
        {{folder, "txt", "extra"}, "余分な引数があります: 'extra'", "unexpected argument 'extra'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const RunResult japanese = runPack(c.arguments);
        EXPECT_EQ(japanese.exitStatus, 2);
        EXPECT_EQ(japanese.out, "");
        EXPECT_EQ(japanese.err,
                  "kolvane-pack: " + c.japanese + "\n詳しくは 'kolvane-pack --help' を実行してください。\n");

        RunOptions english;
        english.environment["LANG"] = "C";
        const RunResult run = runPack(c.arguments, english);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "kolvane-pack: " + c.english + "\nTry 'kolvane-pack --help' for more information.\n");
    }
    // One comparison covers all twenty runs, as none of them may touch the folder, even where a
    // valid folder is among the arguments.
    EXPECT_EQ(snapshot(temp.root()), before);
}

TEST(CliPack, HelpAndVersionGoToStandardOutputInTheUsersLanguage)
{
    struct Case {
        const char* lang;
        std::string helpStart;
        std::string licence;
    };
    const Case cases[] = {
        {"C", "Usage: kolvane-pack [OPTION]... [--] FOLDER [EXTENSION]\n",
         "Free software under the MIT License: use, copy, change and share it freely.\nThere is NO WARRANTY.\n"},
        {"ja_JP.UTF-8", "使い方: kolvane-pack [オプション]... [--] フォルダ [拡張子]\n",
         "MIT ライセンスのもとで自由に使用・複製・改変・再配布できます。無保証です。\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        RunOptions options;
        options.environment["LANG"] = c.lang;
        const RunResult help = runPack({"--help"}, options);
        EXPECT_EQ(help.exitStatus, 0);
        // rfind with position 0 can match only at the very start, so this is a "starts with"
        // check; the rest of the help is free to change.
        EXPECT_EQ(help.out.rfind(c.helpStart, 0), 0u) << help.out;
        EXPECT_EQ(help.err, "");

        const RunResult version = runPack({"--version"}, options);
        EXPECT_EQ(version.exitStatus, 0);
        // KOLVANE_VERSION must be a string literal, since it is joined to its neighbours at
        // compile time. The whole text is compared, so a new line in --version fails here.
        EXPECT_EQ(version.out, "kolvane-pack " KOLVANE_VERSION "\nCopyright (c) the kolvane developers\n" + c.licence);
        EXPECT_EQ(version.err, "");
    }
}

TEST(CliList, PrintsThePackOrderAndPacksNothing)
{
    TempFolder temp;
    fillNotes(temp.root());
    // Needs a file system that tells case apart; otherwise this would overwrite a.txt.
    writeFile(temp.root() / "A.txt", "upper\r\n");
    const auto before = snapshot(temp.root());

    const RunResult run = runPack({"--list", temp.root().string()});

    EXPECT_EQ(run.exitStatus, 0);
    // Case is ignored first, which puts B.TXT between a.txt and c.txt; names equal but for case
    // then go capital first, so A.txt precedes a.txt.
    EXPECT_EQ(run.out, "A.txt\na.txt\nB.TXT\nc.txt\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(snapshot(temp.root()), before);

    // Options are also accepted after the operands.
    const RunResult csv = runPack({temp.root().string(), "csv", "--list"});
    EXPECT_EQ(csv.exitStatus, 0);
    EXPECT_EQ(csv.out, "other.csv\n");
}

TEST(CliPack, AMissingFolderIsAFolderFailure)
{
    TempFolder temp;
    const std::string gone = (temp.root() / "gone").string();
    // The message shows the folder with a closing slash even though the argument has none.
    const std::string message = "kolvane-pack: フォルダを開けません: " + gone + "/: ファイルまたはフォルダが見つかりません\n";
    for (const bool list : {false, true}) {
        SCOPED_TRACE(list ? "list" : "pack");
        const RunResult run = list ? runPack({"--list", gone}) : runPack({gone});
        EXPECT_EQ(run.exitStatus, 3);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, message);
        EXPECT_FALSE(fs::exists(gone));
    }
}

TEST(CliPack, AnOutputThatCannotBeWrittenLeavesEverythingAsItWas)
{
    TempFolder temp;
    fillNotes(temp.root());
    // A folder at the output's name makes the output impossible to open for writing, even for
    // root, whom file permissions would not stop.
    fs::create_directory(temp.root() / "alldata.txt");
    const auto before = snapshot(temp.root());

    const RunResult run = runPack({temp.root().string()});

    EXPECT_EQ(run.exitStatus, 3);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "kolvane-pack: 出力ファイルに書き込めません: " + (temp.root() / "alldata.txt").string()
                           + ": フォルダです\n");
    EXPECT_EQ(snapshot(temp.root()), before);
}

TEST(CliPack, ADiskFullMidwayPutsTheOutputBack)
{
    TempFolder temp;
    writeFile(temp.root() / "a.txt", "first\r\n");
    // More than the 4096-byte limit by itself, so it cannot fit whatever the output already holds.
    writeFile(temp.root() / "b.txt", std::string(5000, 'b'));
    writeFile(temp.root() / "alldata.txt", "kept\r\n");
    const auto before = snapshot(temp.root());

    // a.txt fits under the limit, b.txt does not: the first append has to be undone.
    // (The limit binds the captured streams too; the message fits well under it.)
    RunOptions options;
    // Left at its default, SIGXFSZ ends a process that writes past the limit, and exitStatus would
    // then be -1. Status 3 therefore also shows that the program deals with the signal itself.
    options.fileSizeLimit = 4096;
    const RunResult run = runPack({temp.root().string()}, options);

    EXPECT_EQ(run.exitStatus, 3);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "kolvane-pack: 出力ファイルに書き込めません: " + (temp.root() / "alldata.txt").string()
                           + ": ファイルが大きすぎます\n");
    // The snapshot holds names and bytes: alldata.txt must be back to "kept\r\n", and no extra
    // file may remain.
    EXPECT_EQ(snapshot(temp.root()), before);
}

TEST(CliPack, ProgressOnATerminalEndsOnAClearedLine)
{
    // Carriage return to the first column, then the terminal sequence that erases to the end of
    // the line.
    const std::string wipe = "\r\033[K";
    for (const int files : {3, 1}) {
        SCOPED_TRACE(files);
        TempFolder temp;
        for (int i = 0; i < files; ++i)
            writeFile(temp.root() / (std::string(1, static_cast<char>('a' + i)) + ".txt"), "line\r\n");
        RunOptions options;
        options.errorToTerminal = true;

        const RunResult run = runPack({temp.root().string()}, options);

        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.out, kDone);
        // A single file draws no progress at all, so the checks below apply to three files only.
        if (files == 1) {
            EXPECT_EQ(run.err, "");
            continue;
        }
        EXPECT_EQ(run.err.rfind(wipe + "[1/3] a.txt", 0), 0u) << run.err;
        // Stops the test before the subtraction below could wrap around on a shorter text.
        ASSERT_GE(run.err.size(), wipe.size());
        EXPECT_EQ(run.err.substr(run.err.size() - wipe.size()), wipe);
        // The line is redrawn in place; a new line would leave old progress standing on the
        // screen.
        EXPECT_EQ(run.err.find('\n'), std::string::npos);
    }
}

} // namespace
} // namespace kolvane::test

namespace kolvane::test {
namespace {

// Files at journals' names that are no journals of a pack: each told on a line
// of its own, all in the one notice of that run, and left exactly as they are.
TEST(CliPack, NamesLeftAloneAreToldOneLineEach)
{
    TempFolder temp;
    writeFile(temp.root() / "a.txt", "a\r\n");
    for (const char* name : {"alldata-journal-md", "alldata-journal-notes", "alldata-journal-x"})
        writeFile(temp.root() / name, "my notes\n");
    const auto before = snapshot(temp.root());
    RunOptions english;
    // C.UTF-8 selects English just as plain C does.
    english.environment["LANG"] = "C.UTF-8";
    const RunResult run = runPack({"--list", temp.root().string()}, english);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, "a.txt\n");
    // The notices are expected in name order: md, notes, x.
    std::string expected;
    for (const char* name : {"alldata-journal-md", "alldata-journal-notes", "alldata-journal-x"})
        expected += "kolvane-pack: left alone, as it is no journal of a pack: " + (temp.root() / name).string() + "\n";
    EXPECT_EQ(run.err, expected);
    EXPECT_EQ(snapshot(temp.root()), before);
}

} // namespace
} // namespace kolvane::test
