#pragma once

#include <string>
#include <vector>

namespace kolvane {

// Why a command line is wrong, worded by CliTexts in the user's language.
struct UsageError {
    enum class Kind { None, UnknownOption, NullNeedsList, JsonNeedsCheck, CheckWithList, MissingFolder, UnexpectedArgument, NotUnicode };
    Kind kind = Kind::None;
    std::string argument; // the option or operand in question, as given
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
    UsageError error;             // why the usage is wrong (WrongUsage only)
};

// Parses kolvane-pack [OPTION]... [--] FOLDER [EXTENSION]. Options may stand
// anywhere before "--"; after it every argument is an operand. "-" alone is an operand.
class CliArguments {
public:
    static CliRequest parse(const std::vector<std::string>& arguments);
};

} // namespace kolvane
