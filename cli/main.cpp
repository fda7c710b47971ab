#include "cli/CliArguments.h"
#include "cli/CliMessage.h"
#include "cli/CliPacker.h"
#include "platform/files/FileSizeSignal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using kolvane::CliPacker;
    if (!kolvane::FileSizeSignal::ignore()) {
        std::fprintf(stderr, "%sSIGXFSZ を無視できません: %s\n", kolvane::CliMessage::kPrefix.data(),
                     std::strerror(errno));
        return CliPacker::kFailed;
    }
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const kolvane::CliRequest request = kolvane::CliArguments::parse(arguments);
    const int status = CliPacker::run(request, stdout, stderr);
    return CliPacker::finishOutput(status, request.mode, stdout, stderr);
}
