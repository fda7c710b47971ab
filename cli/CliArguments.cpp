/*
 * Sorts the arguments into options and operands in one loop, then settles the mode or the first
 * usage error. The arguments must not include the program's name, which would be taken for the
 * folder. Apart from an unknown option, nothing is judged until the whole line is read, so options
 * may stand in any order, also after the operands. A caller has to look at the error before the
 * mode, which is set only on success.
 */
#include "cli/CliArguments.h"

namespace kolvane {

CliRequest CliArguments::parse(const std::vector<std::string>& arguments)
{
    CliRequest request;
    bool list = false;
    bool check = false;
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    std::vector<std::string> operands;

    for (const std::string& argument : arguments) {
        // A lone "-" and an empty argument count as operands. After "--" everything does, so "--
        // --list" names a folder called --list.
        if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            if (argument == "--")
                optionsEnded = true;
            else if (argument == "--list")
                list = true;
            else if (argument == "--check")
                check = true;
            else if (argument == "--json")
                request.json = true;
            else if (argument == "-z" || argument == "--null")
                request.nulEnded = true;
            else if (argument == "-q" || argument == "--quiet")
                request.quiet = true;
            else if (argument == "--no-progress")
                request.progress = false;
            else if (argument == "--help" || argument == "-h")
                help = true;
            else if (argument == "--version")
                version = true;
            else {
                // Ends the parse at once, even when --help stands on the same line.
                request.error = {UsageError::Kind::UnknownOption, argument};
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
    // The order of these checks decides which error is reported when several apply: "-z --check"
    // without a folder gives NullNeedsList, not MissingFolder.
    if (request.nulEnded && !list) {
        request.error = {UsageError::Kind::NullNeedsList, {}};
        return request;
    }
    if (check && list) {
        request.error = {UsageError::Kind::CheckWithList, {}};
        return request;
    }
    if (request.json && !check) {
        request.error = {UsageError::Kind::JsonNeedsCheck, {}};
        return request;
    }
    if (operands.empty()) {
        request.error = {UsageError::Kind::MissingFolder, {}};
        return request;
    }
    if (operands.size() > 2) {
        // Index 2 is the first operand too many, after the folder and the extension.
        request.error = {UsageError::Kind::UnexpectedArgument, operands[2]};
        return request;
    }
    request.folder = operands[0];
    // With a single operand the extension keeps the value CliRequest starts with.
    if (operands.size() == 2)
        request.extension = operands[1];
    request.mode = check ? CliRequest::Mode::Check : list ? CliRequest::Mode::List : CliRequest::Mode::Pack;
    return request;
}

} // namespace kolvane
