#include "cli/CliArguments.h"

#include "platform/files/PathStyle.h"

#include <string>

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
            else if (argument == "-z" || argument == "--null")
                request.nulEnded = true;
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
    if (request.nulEnded && !list) {
        request.error = "-z needs --list";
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
    // The folder's separator and placeholder are the platform's; Windows has no
    // signals, and its console events give the statuses of the matching ones.
    static const std::string text = [] {
        const std::string separator(1, PathStyle::kSeparator);
        const bool windows = PathStyle::kSeparator == '\\';
        return "Usage: kolvane-pack [--list [-z]] [--] FOLDER [EXTENSION]\n"
               "Appends every file of FOLDER matching *.EXTENSION (default txt), in name order,\n"
               "to FOLDER" + separator + "alldata.EXTENSION, with line ends made CR LF. FOLDER \"" + separator
            + "\" alone means\n"
              "no folder and is refused, as in the window.\n"
              "\n"
              "  --list     print the files that would be packed, in pack order; pack nothing\n"
              "             (on a terminal, control characters in names are shown escaped)\n"
              "  -z, --null with --list: end each name with NUL instead of a new line, as it is\n"
              "  --help     print this help and exit\n"
              "  --version  print the version and exit\n"
              "\n"
              "Exit status: 0 packed (or listed); 1 refused, nothing written (no folder, no or\n"
              "bad extension, no matching file, a pack of that output already running);\n"
              "2 wrong usage; 3 failed, the output left exactly as it was; 4 failed, and an\n"
              "output could not be put back (the message names it); 128 + the signal's number\n"
              "(130 SIGINT, 143 SIGTERM, 129 SIGHUP, 131 SIGQUIT, 141 SIGPIPE) stopped by a\n"
              "signal, the output put back (4 if it could not be)."
            + (windows ? "\nOn Windows, 130 is Ctrl+C or Ctrl+Break; 143 the console closed, a logoff or a\n"
                         "shutdown; 141 a list whose reader went away.\n"
                       : "\n");
    }();
    return text.c_str();
}

} // namespace kolvane
