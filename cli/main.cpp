/*
 * Runs one pack from the command line: sets up signals, parses the arguments, hands the request to
 * CliPacker and returns the exit status. The language is settled first, because even the failure
 * to set up signals is reported in it.
 */
#include "cli/CliArguments.h"
#include "cli/CliMessage.h"
#include "cli/CliPacker.h"
#include "cli/CliTexts.h"
#include "cli/UserLanguage.h"
#include "platform/files/FileSizeSignal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using kolvane::CliPacker;
    const kolvane::Language language = kolvane::UserLanguage::current();
    if (!kolvane::FileSizeSignal::ignore()) {
        kolvane::CliMessage::print(stderr, kolvane::CliTexts(language).signalsUnavailable(std::strerror(errno)), true);
        return CliPacker::kFailed;
    }
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const kolvane::CliRequest request = kolvane::CliArguments::parse(arguments);
    const int status = CliPacker::run(request, stdout, stderr);
    // The status of run is not yet final: finishOutput takes it and gives the exit code.
    return CliPacker::finishOutput(status, request.mode, stdout, stderr, language);
}
