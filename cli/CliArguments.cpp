#include "cli/CliArguments.h"

namespace kolvane {

CliRequest CliArguments::parse(const std::vector<std::string>& arguments)
{
    CliRequest request;
    bool list = false;
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    std::vector<std::string> operands;

    for (const std::string& argument : arguments) {
        if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            if (argument == "--")
                optionsEnded = true;
            else if (argument == "--list")
                list = true;
            else if (argument == "--help" || argument == "-h")
                help = true;
            else if (argument == "--version")
                version = true;
            else {
                request.error = "unknown option '" + argument + "'";
                return request;
            }
            continue;
        }
        operands.push_back(argument);
    }

    // --help and --version answer whatever else stands on the line.
    if (help) {
        request.mode = CliRequest::Mode::Help;
        return request;
    }
    if (version) {
        request.mode = CliRequest::Mode::Version;
        return request;
    }
    if (operands.empty()) {
        request.error = "missing FOLDER";
        return request;
    }
    if (operands.size() > 2) {
        request.error = "unexpected argument '" + operands[2] + "'";
        return request;
    }
    request.folder = operands[0];
    if (operands.size() == 2)
        request.extension = operands[1];
    request.mode = list ? CliRequest::Mode::List : CliRequest::Mode::Pack;
    return request;
}

const char* CliArguments::usage()
{
    return "Usage: kolvane-pack [--list] [--] FOLDER [EXTENSION]\n"
           "Appends every file of FOLDER matching *.EXTENSION (default txt), in name order,\n"
           "to FOLDER/alldata.EXTENSION, with line ends made CR LF. FOLDER \"/\" alone means\n"
           "no folder and is refused, as in the window.\n"
           "\n"
           "  --list     print the files that would be packed, in pack order; pack nothing\n"
           "  --help     print this help and exit\n"
           "  --version  print the version and exit\n"
           "\n"
           "Exit status: 0 packed (or listed); 1 refused (no folder, no or bad extension,\n"
           "no matching file); 2 wrong usage; 3 a file or the folder could not be read or\n"
           "written (the output is left as it was); 130 or 143 stopped by SIGINT or SIGTERM\n"
           "(the output is left as it was).\n";
}

} // namespace kolvane
