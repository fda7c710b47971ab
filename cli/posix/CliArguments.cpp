// Built on Windows too: mingw-w64's C runtime has getopt_long, with GNU's
// rules, as glibc has it.
#include "cli/CliArguments.h"

#include <getopt.h>

#include <string_view>

namespace kolvane {

namespace {

// getopt_long's value for the long option at index i of the table (above every letter).
constexpr int kLongBase = 0x100;

struct Parsed {
    bool list = false;
    bool check = false;
    bool help = false;
    bool version = false;
};

void apply(const CliOption& option, CliRequest& request, Parsed& parsed)
{
    switch (option.id) {
    case CliOption::Id::List: parsed.list = true; break;
    case CliOption::Id::Check: parsed.check = true; break;
    case CliOption::Id::Json: request.json = true; break;
    case CliOption::Id::Null: request.nulEnded = true; break;
    case CliOption::Id::Quiet: request.quiet = true; break;
    case CliOption::Id::NoProgress: request.progress = false; break;
    case CliOption::Id::Help: parsed.help = true; break;
    case CliOption::Id::Version: parsed.version = true; break;
    case CliOption::Id::Utf8: request.utf8 = true; break;
    }
}

// What getopt_long refused, told from the option itself: glibc's and
// mingw-w64's getopt_long return different characters for the same fault, and
// both set optopt to 0 for a long option they could not match.
UsageError refusal(const std::vector<CliOption>& table, int refusedOption, const char* argument)
{
    if (refusedOption > 0 && refusedOption < kLongBase) {
        const char letter = static_cast<char>(refusedOption);
        for (const CliOption& option : table) {
            if (option.letter == letter)
                return {UsageError::Kind::OptionNeedsValue, std::string("-") + letter, {}};
        }
        return {UsageError::Kind::UnknownOption, std::string("-") + letter, {}};
    }
    const std::string_view given(argument);
    if (!given.starts_with("--"))
        return {UsageError::Kind::UnknownOption, std::string(given), {}};
    const std::string_view name = given.substr(2, given.find('=') - 2);
    if (refusedOption >= kLongBase) {
        const CliOption& option = table[static_cast<std::size_t>(refusedOption - kLongBase)];
        const UsageError::Kind kind =
            option.takesValue ? UsageError::Kind::OptionNeedsValue : UsageError::Kind::OptionTakesNoValue;
        return {kind, std::string("--") + option.name, {}};
    }
    std::vector<std::string> candidates;
    for (const CliOption& option : table) {
        if (std::string_view(option.name).starts_with(name))
            candidates.push_back(std::string("--") + option.name);
    }
    if (candidates.size() > 1)
        return {UsageError::Kind::AmbiguousOption, std::string(given.substr(0, given.find('='))), candidates};
    return {UsageError::Kind::UnknownOption, std::string(given), {}};
}

} // namespace

std::vector<CliOption> CliArguments::options()
{
    std::vector<CliOption> table{
        {CliOption::Id::List, "list"},
        {CliOption::Id::Check, "check"},
        {CliOption::Id::Json, "json"},
        {CliOption::Id::Null, "null", 'z'},
        {CliOption::Id::Quiet, "quiet", 'q'},
        {CliOption::Id::NoProgress, "no-progress"},
        {CliOption::Id::Help, "help", 'h'},
        {CliOption::Id::Version, "version"},
    };
    for (const CliOption& option : platformOptions())
        table.push_back(option);
    return table;
}

CliRequest CliArguments::parse(const std::vector<std::string>& arguments)
{
    const std::vector<CliOption> table = options();
    // ':' first: no message of getopt's own (opterr as well).
    std::string letters = ":";
    std::vector<option> longs;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const CliOption& option = table[i];
        if (option.letter != 0)
            letters.append(1, option.letter).append(option.takesValue ? ":" : "");
        longs.push_back({option.name, option.takesValue ? required_argument : no_argument, nullptr,
                         kLongBase + static_cast<int>(i)});
    }
    longs.push_back({nullptr, 0, nullptr, 0});

    // getopt_long reorders the vector it is given, so it gets one of its own.
    std::vector<std::string> words{"kolvane-pack"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    CliRequest request;
    Parsed parsed;
    opterr = 0;
    optind = 0; // 0, not 1: both libraries then start afresh, whatever an earlier parse left
    for (int found; (found = getopt_long(argc, argv.data(), letters.c_str(), longs.data(), nullptr)) != -1;) {
        if (found == '?' || found == ':') {
            // As a GNU tool that answers --help the moment it reads it.
            if (parsed.help || parsed.version)
                break;
            request.error = refusal(table, optopt, argv[static_cast<std::size_t>(optind - 1)]);
            return request;
        }
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (found == kLongBase + static_cast<int>(i) || (table[i].letter != 0 && found == table[i].letter))
                apply(table[i], request, parsed);
        }
    }
    // --help and --version answer whatever else stands on the line, but for a
    // wrong option before them.
    if (parsed.help) {
        request.mode = CliRequest::Mode::Help;
        return request;
    }
    if (parsed.version) {
        request.mode = CliRequest::Mode::Version;
        return request;
    }
    const std::vector<std::string> operands(argv.begin() + optind, argv.end() - 1);
    if (request.nulEnded && !parsed.list) {
        request.error = {UsageError::Kind::NullNeedsList, {}, {}};
        return request;
    }
    if (parsed.check && parsed.list) {
        request.error = {UsageError::Kind::CheckWithList, {}, {}};
        return request;
    }
    if (request.json && !parsed.check) {
        request.error = {UsageError::Kind::JsonNeedsCheck, {}, {}};
        return request;
    }
    if (operands.empty()) {
        request.error = {UsageError::Kind::MissingFolder, {}, {}};
        return request;
    }
    if (operands.size() > 2) {
        request.error = {UsageError::Kind::UnexpectedArgument, operands[2], {}};
        return request;
    }
    request.folder = operands[0];
    if (operands.size() == 2)
        request.extension = operands[1];
    request.mode = parsed.check ? CliRequest::Mode::Check
                 : parsed.list  ? CliRequest::Mode::List
                                : CliRequest::Mode::Pack;
    return request;
}

} // namespace kolvane
