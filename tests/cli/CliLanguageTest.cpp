// kolvane-pack speaks the user's language: every message of a run in Japanese
// under a Japanese locale, in English otherwise; and the conventions of a
// command-line tool (quiet, no progress on a dumb terminal, a hint for a dot).
#include "cli/UserLanguage.h"
#include "tests/cli/CliFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <locale.h>

namespace fs = std::filesystem;

namespace kolvane::test {
namespace {

// The arguments stand for LC_ALL, LC_MESSAGES and LANG, in that order of precedence, with null for
// an unset variable. The first one that is set and not empty decides alone.
TEST(CliLanguage, TheLocaleForMessagesDecidesAsPosixOrdersTheVariables)
{
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        Language expected;
    };
    // {"", "ja_JP.UTF-8", "C"} skips the empty LC_ALL and stops at LC_MESSAGES, so LANG is not
    // consulted: Japanese. {"C", nullptr, "ja_JP.UTF-8"} stops at LC_ALL: English. The language is
    // the part before "_", "." or "@" and must be exactly "ja", which is why "jam_XX" is English.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, Language::English},
        {nullptr, nullptr, "ja_JP.UTF-8", Language::Japanese},
        {nullptr, nullptr, "ja", Language::Japanese},
        {nullptr, nullptr, "ja.eucJP", Language::Japanese},
        {nullptr, nullptr, "ja@modifier", Language::Japanese},
        {nullptr, nullptr, "jam_XX", Language::English},
        {nullptr, nullptr, "C", Language::English},
        {nullptr, nullptr, "en_US.UTF-8", Language::English},
        {"C", nullptr, "ja_JP.UTF-8", Language::English},
        {"", "ja_JP.UTF-8", "C", Language::Japanese},
        {nullptr, "POSIX", "ja_JP.UTF-8", Language::English},
        {"ja_JP.UTF-8", "C", "C", Language::Japanese},
        {"", "", "ja_JP.UTF-8", Language::Japanese},
    };
    for (const Case& c : cases) {
        // A null is printed as "-", because streaming a null char pointer is undefined.
        EXPECT_EQ(UserLanguage::fromLocale(c.lcAll, c.lcMessages, c.lang), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
    }
    // Windows' LANGIDs: Japanese (Japan), Japanese alone, English (US), French.
    EXPECT_EQ(UserLanguage::fromLanguageId(0x0411), Language::Japanese);
    // The low ten bits of a LANGID are the primary language: 0x0411 and 0x0011 both leave 0x11,
    // while 0x0409 leaves 0x09.
    EXPECT_EQ(UserLanguage::fromLanguageId(0x0011), Language::Japanese);
    EXPECT_EQ(UserLanguage::fromLanguageId(0x0409), Language::English);
    EXPECT_EQ(UserLanguage::fromLanguageId(0x040C), Language::English);
}

// Empty text counts as ASCII, which makes a blank line fail everyLineJapanese.
bool ascii(const std::string& text)
{
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xE3 is negative and would never reach 0x80
        // without the cast.
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// Each line of a message (past the program's prefix) holds Japanese.
bool everyLineJapanese(const std::string& text)
{
    // The prefix is not cut off: one byte outside ASCII is enough for a line to pass, so ASCII
    // paths and names may stand in it. Empty text passes too, so callers first assert that there
    // is some.
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (ascii(text.substr(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

// Every case runs in a folder of its own under both locales. With LANG=C all output must be ASCII;
// under the Japanese locale each line must hold Japanese, with help and version treated apart.
TEST(CliLanguage, EveryMessageOfARunIsInOneLanguage)
{
    struct Case {
        const char* what;
        std::vector<std::string> arguments; // "@" stands for the folder
        int status;
    };
    const Case cases[] = {
        {"packed", {"@"}, 0},
        {"no match", {"@", "csv"}, 1},
        {"no match, listed", {"--list", "@", "csv"}, 1},
        {"dot given", {"@", ".txt"}, 1},
        {"no extension", {"@", ""}, 1},
        {"bad extension", {"@", "a*"}, 1},
        {"no folder", {"/"}, 1},
        {"missing folder", {"@/gone"}, 3},
        {"output a folder", {"@", "dir"}, 3},
        {"no journal at the journal's name", {"@", "jnl"}, 1},
        {"wrong usage", {"--bogus"}, 2},
        {"help", {"--help"}, 0},
        {"version", {"--version"}, 0},
    };
    for (const Case& c : cases) {
        for (const char* lang : {"C", "ja_JP.UTF-8"}) {
            SCOPED_TRACE(std::string(c.what) + " " + lang);
            TempFolder temp;
            writeFile(temp.root() / "a.txt", "a");
            // Gives the extension "dir" a matching file, so that run gets past the search and
            // fails on its output, the folder alldata.dir, with status 3 rather than 1.
            writeFile(temp.root() / "b.dir", "b");
            fs::create_directory(temp.root() / "alldata.dir");
            writeFile(temp.root() / "c.jnl", "c");
            // The journal's name ends in the extension. This file sits at the name for "jnl" but
            // holds plain notes, and packing c.jnl is refused with status 1.
            writeFile(temp.root() / "alldata-journal-jnl", "notes");
            std::vector<std::string> arguments;
            // For the empty extension a[0] is the terminating null, which std::string allows, so
            // the argument passes unchanged.
            for (const std::string& a : c.arguments)
                arguments.push_back(a[0] == '@' ? temp.root().string() + a.substr(1) : a);
            RunOptions options;
            options.environment["LANG"] = lang;

            const RunResult run = runPack(arguments, options);

            EXPECT_EQ(run.exitStatus, c.status);
            // Both streams together, as a success reports on standard output and a failure on
            // standard error.
            const std::string all = run.out + run.err;
            // Without this, a run that printed nothing would pass either language check.
            ASSERT_FALSE(all.empty());
            if (std::string(lang) == "C") {
                EXPECT_TRUE(ascii(all)) << all;
            } else if (c.arguments[0] == "--help") {
                // Options and examples hold ASCII lines of their own; the words are Japanese.
                EXPECT_EQ(run.out.find("Usage"), std::string::npos) << run.out;
                EXPECT_EQ(run.out.find("print"), std::string::npos) << run.out;
                EXPECT_EQ(run.out.find("the "), std::string::npos) << run.out;
            } else if (c.arguments[0] != "--version") {
                EXPECT_TRUE(everyLineJapanese(all)) << all;
            }
        }
    }
}

// The steps share one folder and their order counts: the plain pack comes first, and the folder
// that blocks an output is made only for the last check.
TEST(CliLanguage, EnglishOutcomesAndReasons)
{
    TempFolder temp;
    writeFile(temp.root() / "a.txt", "a");
    RunOptions options;
    options.environment["LANG"] = "C";
    const std::string folder = temp.root().string();

    EXPECT_EQ(runPack({folder}, options).out, "packed\n");
    EXPECT_EQ(runPack({folder, "csv"}, options).err, "kolvane-pack: no file has the given extension: " + folder + "/*.csv\n");
    EXPECT_EQ(runPack({folder + "/gone"}, options).err,
              "kolvane-pack: cannot open folder " + folder + "/gone/: no such file or folder\n");
    // A file given for the folder (ENOTDIR) is no missing one.
    EXPECT_EQ(runPack({folder + "/a.txt"}, options).err,
              "kolvane-pack: cannot open folder " + folder + "/a.txt/: not a folder\n");
    // No options here, so the default Japanese locale applies to the same failure.
    EXPECT_EQ(runPack({folder + "/a.txt"}).err,
              "kolvane-pack: フォルダを開けません: " + folder + "/a.txt/: フォルダではありません\n");
    // Another extension has another output, so the alldata.txt written by the first run plays no
    // part here.
    fs::create_directory(temp.root() / "alldata.dir");
    writeFile(temp.root() / "b.dir", "b");
    EXPECT_EQ(runPack({folder, "dir"}, options).err,
              "kolvane-pack: cannot write output " + folder + "/alldata.dir: is a folder\n");
}

// Why the system cannot give its texts in Japanese here, or nothing when it can.
// A system that has the locale's source but not the locale is set up wrong
// (scripts/install-deps generates it), and that fails the test rather than skips it.
std::string japaneseTextsMissing()
{
    // A non-empty result is the reason to skip. Without this catalogue the C library has no
    // Japanese error texts, whatever locales exist.
    if (!fs::exists("/usr/share/locale/ja/LC_MESSAGES/libc.mo"))
        return "the system has no Japanese texts of its own (libc.mo; Debian's libc-l10n)";
    // newlocale gives a null handle when the locale is not installed. The handle only serves as a
    // probe, so it is freed at once.
    if (const locale_t japanese = newlocale(LC_ALL_MASK, "ja_JP.UTF-8", locale_t{})) {
        freelocale(japanese);
        return {};
    }
    if (!fs::exists("/usr/share/i18n/locales/ja_JP"))
        return "the ja_JP.UTF-8 locale is not generated, and this system cannot generate it "
               "(no /usr/share/i18n/locales/ja_JP; Debian's locales)";
    return {};
}

// A reason the program has no words of its own for is the system's text, in
// the user's language where the system has it (here: too many open files).
TEST(CliLanguage, TheSystemsOwnReasonsInTheUsersLanguage)
{
    // Three files to pack under a limit of six descriptors, three of which are normally taken by
    // the standard streams.
    TempFolder temp;
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        writeFile(temp.root() / name, "x");
    for (const char* lang : {"C", "ja_JP.UTF-8"}) {
        SCOPED_TRACE(lang);
        const std::string missing = japaneseTextsMissing();
        // The C pass comes first and has already been checked when this skips. GTEST_SKIP returns
        // from the whole test, which is then reported as skipped.
        if (std::string(lang) != "C" && !missing.empty())
            GTEST_SKIP() << missing;
        RunOptions options;
        options.environment["LANG"] = lang;
        options.openFileLimit = 6;
        const RunResult run = runPack({temp.root().string()}, options);
        // Only failure is required; which step runs out of descriptors, and so the exact status,
        // is left open.
        EXPECT_NE(run.exitStatus, 0);
        ASSERT_FALSE(run.err.empty());
        if (std::string(lang) == "C") {
            EXPECT_TRUE(ascii(run.err)) << run.err;
        } else {
            EXPECT_TRUE(everyLineJapanese(run.err))
                << run.err << "(is the ja_JP.UTF-8 locale generated? scripts/install-deps does it)";
            // everyLineJapanese accepts a line that mixes languages, so an English reason after
            // Japanese words has to be looked for by itself.
            EXPECT_EQ(run.err.find("Too many"), std::string::npos) << run.err;
        }
    }
}

TEST(CliConventions, QuietPrintsNothingOnSuccessAndStillTellsFailures)
{
    TempFolder temp;
    writeFile(temp.root() / "a.txt", "a");
    writeFile(temp.root() / "b.txt", "b");
    RunOptions options;
    // On a terminal a progress line could appear, so an empty standard error shows that quiet
    // holds it back.
    options.errorToTerminal = true;
    for (const char* quiet : {"-q", "--quiet"}) {
        SCOPED_TRACE(quiet);
        const RunResult run = runPack({quiet, temp.root().string()}, options);
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, ""); // no progress line either
    }
    // Shows that the silent runs did pack, and did not merely do nothing.
    EXPECT_TRUE(fs::exists(temp.root() / "alldata.txt"));
    const RunResult refused = runPack({"-q", temp.root().string(), "csv"});
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.err,
              "kolvane-pack: このフォルダ内に指定の拡張子を持ったファイルが見つかりません: " + temp.root().string() + "/*.csv\n");
}

TEST(CliConventions, NoProgressLineWhenAskedOrOnADumbTerminal)
{
    struct Case {
        const char* what;
        std::vector<std::string> options;
        // nullopt removes TERM from the environment, over the xterm each run gets by default.
        std::optional<std::string> term;
        bool drawn;
    };
    // A missing TERM still draws; of the values tried here, "dumb" alone turns progress off.
    const Case cases[] = {
        {"a terminal", {}, "xterm", true},
        {"no TERM", {}, std::nullopt, true},
        {"--no-progress", {"--no-progress"}, "xterm", false},
        {"TERM=dumb", {}, "dumb", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        // Several files are needed, as a pack of a single file draws no progress in any case.
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            writeFile(temp.root() / name, "line\r\n");
        RunOptions options;
        options.errorToTerminal = true;
        options.environment["TERM"] = c.term;
        std::vector<std::string> arguments = c.options;
        arguments.push_back(temp.root().string());

        const RunResult run = runPack(arguments, options);

        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.out, "パック完了\n");
        // Compared with drawn both ways: a drawn line must be there and hold the erase sequence,
        // and an unwanted one must leave standard error wholly empty.
        EXPECT_EQ(!run.err.empty(), c.drawn) << run.err;
        EXPECT_EQ(run.err.find("\033[K") != std::string::npos, c.drawn) << run.err;
    }
}

TEST(CliConventions, AnExtensionGivenWithItsDotEarnsAHint)
{
    TempFolder temp;
    writeFile(temp.root() / "a.txt", "a");
    for (const bool list : {false, true}) {
        SCOPED_TRACE(list ? "list" : "pack");
        std::vector<std::string> arguments{temp.root().string(), ".txt"};
        if (list)
            arguments.insert(arguments.begin(), "--list");
        const RunResult japanese = runPack(arguments);
        EXPECT_EQ(japanese.exitStatus, 1);
        EXPECT_EQ(japanese.out, "");
        // The extension is taken literally and put after "*.", so ".txt" gives "*..txt", which
        // a.txt does not match.
        const std::string searched = temp.root().string() + "/*..txt\n";
        // The failure comes first, then the hint on a prefixed line of its own, quoting the
        // extension with its dot removed.
        EXPECT_EQ(japanese.err, "kolvane-pack: このフォルダ内に指定の拡張子を持ったファイルが見つかりません: " + searched +
                                "kolvane-pack: 拡張子は点を付けずに指定します: 'txt'\n");
        RunOptions english;
        english.environment["LANG"] = "C";
        EXPECT_EQ(runPack(arguments, english).err, "kolvane-pack: no file has the given extension: " + searched +
                                                   "kolvane-pack: give the extension without its dot: 'txt'\n");
    }
    EXPECT_FALSE(fs::exists(temp.root() / "alldata.txt"));
    // A name that does match the dotted extension needs no hint.
    writeFile(temp.root() / "b..txt", "b");
    // "b..txt" ends in a dot followed by ".txt", so it matches; a.txt is still in the folder and
    // must stay off the list.
    const RunResult matched = runPack({"--list", temp.root().string(), ".txt"});
    EXPECT_EQ(matched.exitStatus, 0);
    EXPECT_EQ(matched.out, "b..txt\n");
    EXPECT_EQ(matched.err, "");
}

} // namespace
} // namespace kolvane::test
