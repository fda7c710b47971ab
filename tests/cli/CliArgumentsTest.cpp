// The command line read as GNU tools read theirs (getopt_long), in process, on
// every platform: what each form of an option means and what is wrong usage.
#include "cli/CliArguments.h"
#include "cli/CliTexts.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kolvane {
namespace {

using Mode = CliRequest::Mode;
using Kind = UsageError::Kind;

TEST(CliArguments, OptionsAsGnuToolsTakeThem)
{
    struct Case {
        std::vector<std::string> arguments;
        Mode mode;
        std::string folder;
        std::string extension;
        bool nulEnded;
        bool quiet;
        bool progress;
    };
    const Case cases[] = {
        {{"notes"}, Mode::Pack, "notes", "txt", false, false, true},
        {{"notes", "csv"}, Mode::Pack, "notes", "csv", false, false, true},
        {{"-qz", "--lis", "notes"}, Mode::List, "notes", "txt", true, true, true},
        {{"notes", "-zq", "csv", "--list"}, Mode::List, "notes", "csv", true, true, true},
        {{"--li", "--nu", "--qu", "--no", "notes"}, Mode::List, "notes", "txt", true, true, false},
        {{"--quiet", "--no-progress", "notes"}, Mode::Pack, "notes", "txt", false, true, false},
        {{"--", "-q", "--list"}, Mode::Pack, "-q", "--list", false, false, true},
        {{"-q", "--", "--", "csv"}, Mode::Pack, "--", "csv", false, true, true},
        {{"-", "csv"}, Mode::Pack, "-", "csv", false, false, true},
        {{"notes", ""}, Mode::Pack, "notes", "", false, false, true},
        {{"--help", "--bogus-after"}, Mode::Help, "", "txt", false, false, true},
        {{"-h"}, Mode::Help, "", "txt", false, false, true},
        {{"--he"}, Mode::Help, "", "txt", false, false, true},
        {{"notes", "--vers"}, Mode::Version, "", "txt", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const CliRequest request = CliArguments::parse(c.arguments);
        EXPECT_EQ(request.mode, c.mode);
        EXPECT_EQ(request.error.kind, Kind::None);
        EXPECT_EQ(request.nulEnded, c.nulEnded);
        EXPECT_EQ(request.quiet, c.quiet);
        if (c.mode == Mode::Pack || c.mode == Mode::List) {
            EXPECT_EQ(request.folder, c.folder);
            EXPECT_EQ(request.extension, c.extension);
            EXPECT_EQ(request.progress, c.progress);
        }
    }
}

TEST(CliArguments, WrongUsageNamesWhatIsWrong)
{
    struct Case {
        std::vector<std::string> arguments;
        Kind kind;
        std::string argument;
        std::vector<std::string> candidates;
    };
    const Case cases[] = {
        {{}, Kind::MissingFolder, "", {}},
        {{"-qz", "--lis"}, Kind::MissingFolder, "", {}},
        {{"--bogus", "notes"}, Kind::UnknownOption, "--bogus", {}},
        {{"--bogus=1", "notes"}, Kind::UnknownOption, "--bogus=1", {}},
        {{"--lists", "notes"}, Kind::UnknownOption, "--lists", {}},
        {{"--list", "-qx", "notes"}, Kind::UnknownOption, "-x", {}},
        {{"-L", "notes"}, Kind::UnknownOption, "-L", {}},
        {{"--n", "notes"}, Kind::AmbiguousOption, "--n", {"--null", "--no-progress"}},
        {{"--n=1", "notes"}, Kind::AmbiguousOption, "--n", {"--null", "--no-progress"}},
        {{"--list=1", "notes"}, Kind::OptionTakesNoValue, "--list", {}},
        {{"--qui=", "notes"}, Kind::OptionTakesNoValue, "--quiet", {}},
        {{"-z", "notes"}, Kind::NullNeedsList, "", {}},
        {{"notes", "txt", "extra"}, Kind::UnexpectedArgument, "extra", {}},
        {{"--", "notes", "txt", "--list"}, Kind::UnexpectedArgument, "--list", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const CliRequest request = CliArguments::parse(c.arguments);
        EXPECT_EQ(request.mode, Mode::WrongUsage);
        EXPECT_EQ(request.error.kind, c.kind);
        EXPECT_EQ(request.error.argument, c.argument);
        EXPECT_EQ(request.error.candidates, c.candidates);
    }
}

// Each parse starts afresh: getopt_long keeps its place between calls, and a
// parse that stopped part way through a group of letters must not leak into the next.
TEST(CliArguments, AParseLeavesNothingForTheNext)
{
    EXPECT_EQ(CliArguments::parse({"-qx", "notes"}).error.kind, Kind::UnknownOption);
    const CliRequest next = CliArguments::parse({"-z", "--list", "other"});
    EXPECT_EQ(next.mode, Mode::List);
    EXPECT_TRUE(next.nulEnded);
    EXPECT_FALSE(next.quiet);
    EXPECT_EQ(next.folder, "other");
}

// Every option has a long name of its own and letters are not shared, so that
// the help, the manual page and the completion can all list them.
TEST(CliArguments, EveryOptionIsNamedOnce)
{
    const std::vector<CliOption> options = CliArguments::options();
    for (std::size_t i = 0; i < options.size(); ++i) {
        for (std::size_t j = i + 1; j < options.size(); ++j) {
            EXPECT_STRNE(options[i].name, options[j].name);
            if (options[i].letter != 0) {
                EXPECT_NE(options[i].letter, options[j].letter) << options[i].name;
            }
        }
    }
}

// Columns a line takes on a terminal: two for the wide characters of East
// Asian scripts and full-width forms, one for the rest (UTF-8 assumed well formed).
std::size_t columns(const std::string& line)
{
    std::size_t width = 0;
    for (std::size_t i = 0; i < line.size();) {
        const unsigned char lead = static_cast<unsigned char>(line[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < line.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
        const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF)
            || (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF)
            || (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60)
            || (code >= 0xFFE0 && code <= 0xFFE6) || code >= 0x1F300;
        width += wide ? 2 : 1;
        i += length;
    }
    return width;
}

// The help fits a terminal of 80 columns in either language, and names every
// option the parser takes.
TEST(CliHelp, FitsEightyColumnsAndNamesEveryOption)
{
    for (const Language language : {Language::English, Language::Japanese}) {
        SCOPED_TRACE(language == Language::Japanese ? "Japanese" : "English");
        const std::string help = CliTexts(language).help();
        std::istringstream lines(help);
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(columns(line), 80u) << line;
        for (const CliOption& option : CliArguments::options()) {
            EXPECT_NE(help.find(std::string("--") + option.name), std::string::npos) << option.name;
            if (option.letter != 0) {
                EXPECT_NE(help.find(std::string("-") + option.letter + ", --" + option.name), std::string::npos)
                    << option.name;
            }
        }
    }
}

} // namespace
} // namespace kolvane
