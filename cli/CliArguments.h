#pragma once

#include <string>
#include <vector>

namespace kolvane {

// What one command line asks for.
struct CliRequest {
    enum class Mode { Pack, List, Help, Version, WrongUsage };
    Mode mode = Mode::WrongUsage;
    std::string folder;           // as given, without the closing separator added
    std::string extension = "txt";
    bool nulEnded = false;        // --list -z: names ended by NUL, as they are
    std::string error;            // why the usage is wrong (WrongUsage only)
};

// Parses kolvane-pack [--list [-z]] FOLDER [EXTENSION]. Options may stand anywhere
// before "--"; after it every argument is an operand. "-" alone is an operand.
class CliArguments {
public:
    static CliRequest parse(const std::vector<std::string>& arguments);
    static const char* usage();
};

} // namespace kolvane
