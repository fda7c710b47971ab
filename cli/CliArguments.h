#pragma once

#include <string>
#include <vector>

namespace kolvane {

// Why a command line is wrong, worded by CliTexts in the user's language.
struct UsageError {
    enum class Kind {
        None,
        UnknownOption,
        AmbiguousOption,    // an abbreviation of more than one long option
        OptionTakesNoValue, // --list=1
        OptionNeedsValue,
        NullNeedsList,
        JsonNeedsCheck,
        CheckWithList,
        MissingFolder,
        UnexpectedArgument,
        NotUnicode,
    };
    Kind kind = Kind::None;
    std::string argument;                // the option or operand in question, as given
    std::vector<std::string> candidates; // AmbiguousOption: the long options it may stand for
};

// What one command line asks for.
struct CliRequest {
    enum class Mode { Pack, List, Check, Help, Version, WrongUsage };
    Mode mode = Mode::WrongUsage;
    std::string folder;           // as given, without the closing separator added
    std::string extension = "txt";
    bool nulEnded = false;        // --list -z: names ended by NUL, as they are
    bool json = false;            // --check --json: the report as one JSON object
    bool quiet = false;           // -q: nothing printed on success
    bool progress = true;         // --no-progress clears it
    bool utf8 = false;            // Windows' --utf8: redirected output in UTF-8
    UsageError error;             // why the usage is wrong (WrongUsage only)
};

// One option of the command line. A new option is a row in options() (or in
// platformOptions()) and a case in CliArguments.cpp's apply().
struct CliOption {
    enum class Id { List, Check, Json, Null, Quiet, NoProgress, Help, Version, Utf8 };
    Id id;
    const char* name;        // the long name, without "--"
    char letter = 0;         // the short one, 0 for none
    bool takesValue = false; // --name=VALUE or --name VALUE (-xVALUE or -x VALUE)
};

// Parses kolvane-pack [OPTION]... [--] FOLDER [EXTENSION] as GNU tools do
// (getopt_long): options anywhere before "--", short ones combined (-qz), long
// ones abbreviated to any unambiguous start (--lis); "-" alone is an operand.
// POSIXLY_CORRECT in the environment ends the options at the first operand.
class CliArguments {
public:
    static CliRequest parse(const std::vector<std::string>& arguments);
    // Every option of this platform's kolvane-pack.
    static std::vector<CliOption> options();

private:
    // The options of this platform alone (platform source).
    static std::vector<CliOption> platformOptions();
};

} // namespace kolvane
